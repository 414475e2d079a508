/*
 * Makes a list entry for a number of billboard views and registers its two XAML properties,
 * neither with a setter. The text is the number in decimal, so 3 reads "3".
 */
#include "Games/Components/Settings/BillboardOption.h"

namespace Games::Components::Settings {

BillboardOption::BillboardOption(int value) : text(std::to_string(value)), value(value) {
    Xaml::Reflection::RegisterType<BillboardOption>("BillboardOption",
                                                    [](Xaml::TypeClassBuilder<BillboardOption>& type) {
                                                        type.AddProperty("Text", &BillboardOption::getText);
                                                        type.AddProperty("value", &BillboardOption::getValue);
                                                    });
}

} // namespace Games::Components::Settings

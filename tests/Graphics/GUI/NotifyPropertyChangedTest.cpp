// A view model's change notification raised from outside it.
#include "Graphics/GUI/DHNoesis/NotifyPropertyChanged.h"
#include "Graphics/GUI/Noesis/Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The listener also compares the sender's address with the view model, so a call that reports
// another object fails too.
TEST(NotifyPropertyChanged, EachCallReachesTheListenersOnceByName) {
    Noesis::Data viewModel;
    std::vector<std::string> seen;
    viewModel.AddPropertyChangedHandler([&](Xaml::BaseObject& sender, const std::string& property) {
        EXPECT_EQ(&sender, &viewModel);
        seen.push_back(property);
    });
    std::string name = "title";
    Graphics::GUI::DHNoesis::notifyPropertyChanged(viewModel, name);
    name = "changed afterwards";
    Graphics::GUI::DHNoesis::notifyPropertyChanged(viewModel, "title");
    // One entry per call: the repeated name is not merged, and overwriting the string between the
    // calls leaves the first entry alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"title", "title"}));
}

#pragma once

#include "Graphics/GUI/Interface.h"

#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces {

// Lines of text side by side, one column per source.
class Log : public Interface {
public:
    using Columns = std::vector<std::vector<std::string>>;

    void setColumns(const Columns& value) { columns = value; }
    const Columns& getColumns() const { return columns; }

    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

private:
    Columns columns;
};

} // namespace Graphics::GUI::Interfaces

/*
 * Searches the soft-check texts collected by Util for a given substring, whatever surrounds it.
 */
#include "LayerTestSupport.h"

#include "Util/Assert.h"

namespace LayerTestSupport {

bool reported(const std::string& text) {
    for (const auto& reportedText : Util::reportedAssertTexts())
        if (reportedText.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace LayerTestSupport

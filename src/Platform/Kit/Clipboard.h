/*
 * Declares reading, writing and testing the clipboard's text as plain strings.
 */
#pragma once

#include <string>

namespace Kit::Clipboard {

std::string getString();
void setString(const std::string& text);
bool hasString();

} // namespace Kit::Clipboard

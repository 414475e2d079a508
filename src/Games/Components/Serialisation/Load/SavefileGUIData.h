#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Media.h"

#include <filesystem>
#include <string>

namespace Games::Components::Serialisation::Load {

// One row of a save list ("LoadSavefileData") and the details shown for the
// selected one. Only a valid entry can be loaded.
class SavefileGUIData : public Noesis::Data {
public:
    SavefileGUIData(std::string title, std::string timestamp, std::string size, std::string description,
                    Xaml::Ptr<Xaml::ImageSource> image, std::filesystem::path path, bool valid);

    // What the details show while nothing is selected.
    static Xaml::Ptr<SavefileGUIData> makeEmpty();
    // What the details show for a save that could not be described.
    static Xaml::Ptr<SavefileGUIData> makeError(const std::string& description);
    // The picture of a save without a thumbnail.
    static Xaml::Ptr<Xaml::ImageSource> noImage();

    // Announced every time, so the same failure twice still shows.
    void setErrorMessage(const std::string& text);

    const std::string& getTitle() const { return title; }
    const std::string& getTimestamp() const { return timestamp; }
    const std::string& getSize() const { return size; }
    const std::string& getDescription() const { return description; }
    Xaml::ImageSource* getImage() const { return image.GetPtr(); }
    const std::filesystem::path& getPath() const { return path; }
    bool isValid() const { return valid; }
    const std::string& getErrorMessage() const { return errorMessage; }
    // The page keeps the line of the reason only while there is one.
    bool hasErrorMessage() const { return !errorMessage.empty(); }

private:
    std::string title;
    std::string timestamp;
    std::string size;
    std::string description;
    Xaml::Ptr<Xaml::ImageSource> image;
    std::filesystem::path path;
    bool valid;
    std::string errorMessage;
};

} // namespace Games::Components::Serialisation::Load

#pragma once

#include "Graphics/GUI/DHNoesis/DHRenderContext.h"
#include "Graphics/GUI/DHNoesis/Interface.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Platform/Kit/Window.h"
#include "Platform/Xaml/Media.h"
#include "Util/Config.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace Graphics::GUI::DHNoesis {

// The window key code's kit key, or nothing for keys the screens do not get as keys.
std::optional<int> translateKey(int windowKey);

// The one bridge between the game and the XAML kit: views, input routing to
// the visible screens first, drawing, the UI scale and shared text brushes.
// Main thread only.
class Manager : public virtual Util::Object, public Util::Listener {
public:
    // Sets the kit up over the UI root (the asset folder's "ui") and loads the
    // languages of its "localisation" folder, the current one from the settings.
    static void initialise(const std::filesystem::path& uiRoot, Util::Config& config = Util::Config::instance());
    static void shutdownKit();

    // Needs initialise first. The scale starts at the configuration's "uiScale"
    // and follows its changes.
    Manager(Kit::Window& window, const std::filesystem::path& uiRoot,
            Util::Config& config = Util::Config::instance());
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    void addInterface(Interface& interface);
    void removeInterface(Interface& interface);
    // A screen shown over the others (a question, a menu) is offered the
    // input before them, as it is drawn above them.
    void offerFirst(Interface& interface);
    ViewHandle createView(const std::string& xamlPath);
    void renderView(Xaml::View& view, glm::ivec2 size, glm::ivec2 offset, glm::ivec2 windowSize);
    Xaml::SolidColorBrush* textColour(int type);
    // The interface size the player chose; the pages are drawn at it, or
    // smaller when the window could not hold them at it (fittingScale).
    void setScale(float scale);
    float getScale() const { return uiScale; }
    float getShownScale() const { return fittingScale(uiScale, windowSize); }

    // The smallest window, in the pages' own units, that every page of the
    // game fits.
    static constexpr glm::ivec2 smallestLayout{1024, 640};
    // The chosen size, or the largest that lays smallestLayout out inside the window.
    static float fittingScale(float chosen, glm::ivec2 window);
    glm::ivec2 getMousePosition() const { return mousePosition; }
    Tutorials& getTutorials() { return tutorials; }
    // Whether an element of any page runs an animation now.
    bool animating() const;
    void shutdown();

private:
    // A pointer position outside every page.
    static constexpr int offPage = -10000;
    template <typename Operation>
    void offer(Kit::Event& event, Operation operation);
    void onKeyDown(Kit::KeyEvent& event);
    void onKeyUp(Kit::KeyEvent& event);
    void onMouseDown(Kit::MouseEvent& event);
    void onMouseDrag(Kit::MouseEvent& event);
    void onMouseMove(Kit::MouseEvent& event);
    void leaveHiddenScreens();
    void onMouseUp(Kit::MouseEvent& event);
    void onMouseWheel(Kit::MouseEvent& event);

    std::vector<ViewHandle> views;
    std::vector<Interface*> interfaces;
    Xaml::Ptr<Xaml::RenderDevice> renderDevice;
    Xaml::Ptr<DHRenderContext> renderContext;
    std::map<int, Xaml::Ptr<Xaml::SolidColorBrush>> textBrushes;
    bool shutDown = false;
    std::vector<Kit::Connection> windowConnections;
    Tutorials tutorials;
    Xaml::Ptr<FontProvider> fontProvider;
    glm::ivec2 mousePosition{0, 0};
    glm::ivec2 windowSize{0, 0};

    void showScale();
    float uiScale = 1.0f;
};

// The cached bitmap of a path below the UI root; none when there is no such file.
Xaml::Ptr<Xaml::BitmapImage> loadImage(const std::string& path);

} // namespace Graphics::GUI::DHNoesis

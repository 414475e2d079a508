// Dear ImGui's own OpenGL3 renderer, as Debian ships it, built against our GL
// loader: the yardstick the developer-window renderer is drawn against.
#include <epoxy/gl.h>
#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include "/usr/share/doc/libimgui-dev/examples/backends/imgui_impl_opengl3.cpp"

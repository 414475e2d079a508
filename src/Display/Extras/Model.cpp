/*
 * Loads a named model and batches its mesh once; later calls return early, whatever program they
 * pass.
 */
#include "Display/Extras/Model.h"

#include "Graphics/Models/Manager.h"

namespace Display::Extras {

void Model::prepare(const Kit::gl::GlslProgRef& program) {
    if (batch)
        return;
    drawable = Graphics::Models::Manager::instance().getModel(name);
    batch = Kit::gl::Batch::create(drawable->mesh, program);
}

} // namespace Display::Extras

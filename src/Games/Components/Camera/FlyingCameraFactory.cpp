/*
 * Keeps one shared factory, created empty on the first call and filled through the returned
 * reference.
 */
#include "Games/Components/Camera/FlyingCameraFactory.h"

namespace Games::Components::Camera {

FlyingCameraFactory& flyingCameraFactory() {
    static FlyingCameraFactory factory;
    return factory;
}

} // namespace Games::Components::Camera

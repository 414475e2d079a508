#pragma once
// The GL fixture of the plant tests. The plant meshes read the player's
// performance settings and the model cache through the process's
// configuration, which lives in the user folder: the process gets a private
// one before anything asks for it.

#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/gl/GlslProg.h"

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include <cstdlib>
#include <string>

class PlantGLTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        static TempFolder home;
        static const bool set = setenv("XDG_DATA_HOME", home.path().c_str(), 1) == 0;
        (void)set;
        GLTest::SetUpTestSuite();
    }

    // A uniform's value as the program holds it; the program must use it.
    static GLint location(const Kit::gl::GlslProgRef& program, const std::string& name) {
        const GLint at = glGetUniformLocation(program->getHandle(), name.c_str());
        EXPECT_GE(at, 0) << name << " is not used by the program";
        return at;
    }
    static int uniformInt(const Kit::gl::GlslProgRef& program, const std::string& name) {
        GLint value = -9;
        glGetUniformiv(program->getHandle(), location(program, name), &value);
        return value;
    }
    static float uniformFloat(const Kit::gl::GlslProgRef& program, const std::string& name) {
        float value = -9.0f;
        glGetUniformfv(program->getHandle(), location(program, name), &value);
        return value;
    }
    static glm::vec3 uniformVec3(const Kit::gl::GlslProgRef& program, const std::string& name) {
        glm::vec3 value(-9.0f);
        glGetUniformfv(program->getHandle(), location(program, name), &value.x);
        return value;
    }
};

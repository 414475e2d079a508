#pragma once

#include "Platform/Kit/HeadlessContext.h"

#include <gtest/gtest.h>

#include <memory>

// Every GL test of a suite shares one headless context, made on first use.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static Kit::HeadlessContext& context();

private:
    static std::unique_ptr<Kit::HeadlessContext>& shared();
};

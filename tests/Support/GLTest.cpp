/*
 * Builds one headless GL context on first demand, shares it between suites and makes it current
 * before each test.
 */
#include "Support/GLTest.h"

std::unique_ptr<Kit::HeadlessContext>& GLTest::shared() {
    static std::unique_ptr<Kit::HeadlessContext> instance;
    return instance;
}

void GLTest::SetUpTestSuite() {
    if (!shared())
        shared() = std::make_unique<Kit::HeadlessContext>();
}

void GLTest::SetUp() { context().makeCurrent(); }

Kit::HeadlessContext& GLTest::context() {
    SetUpTestSuite();
    return *shared();
}

/*
 * Keeps one process-wide pointer to the plot context in use; the first context created becomes
 * current by itself, and destroying the current one leaves none.
 */
#include "Platform/Plot/Context.h"

namespace Plot {

namespace {
Context* currentContext = nullptr;
}

Context* CreateContext() {
    auto* context = new Context;
    if (!currentContext)
        currentContext = context;
    return context;
}

void DestroyContext(Context* context) {
    if (context == currentContext)
        currentContext = nullptr;
    delete context;
}

void SetCurrentContext(Context* context) { currentContext = context; }

Context* GetCurrentContext() { return currentContext; }

} // namespace Plot

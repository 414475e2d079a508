// The map pass covers its level like any fragment pass.
#include "operations/default.vert"

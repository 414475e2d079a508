// A reduce pass covers its level like any fragment pass.
#include "operations/default.vert"

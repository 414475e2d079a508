// Sums: cells outside the subset add nothing.
#define EMPTY 0.0
#define COMBINE(a, b) ((a) + (b))

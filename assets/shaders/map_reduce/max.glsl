// Maxima: cells outside the subset never win.
#define EMPTY (-3.402823466e38)
#define COMBINE(a, b) max((a), (b))

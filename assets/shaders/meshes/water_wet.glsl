// Water too shallow to see counts as dry: the water mesh lays such cells
// under the land, and the display leaves out chunks that hold none deeper.
const float WET = 1e-3;

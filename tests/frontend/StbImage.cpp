// The one home of stb_image's implementation in the window tests, which read screenshots back.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

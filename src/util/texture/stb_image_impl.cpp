// The one compiled copy of the image decoder; every other user includes <stb_image.h> only.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

// Placeholder so the layer builds; replaced by the type catalogue.
#include "types/field_types.h"

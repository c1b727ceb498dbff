#include "foundation/evalplain.h"

// The flag's one definition; it starts false, so the fast paths run by default.
bool evalplain = false;

// Not yet built: every routine returns at once to the menu that called it.
#include "src/masterdata/masterdata.h"

namespace quorvel {

void HOZ_TART() {}
<<<<<<< HEAD
void teljes() {}
void teljlis() {}
=======
void darab() {}
>>>>>>> main
void dolg() {}
void dolg2() {}

}  // namespace quorvel

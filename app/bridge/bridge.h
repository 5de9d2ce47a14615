// The bridge lets language code make Qt objects by class name, send them messages and be called back by
// them. objects/ finds classes and methods and keeps objects alive, values/ converts what crosses,
// callbacks/ leads back into the language, and bundle_api.h is for plug-ins that add classes.
#pragma once

// At every compilation. It lets go of all that the previous class library held.
void initCocoaBridgePrimitives();

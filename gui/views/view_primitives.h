// The primitives through which the language makes views and works them.
#pragma once

void initQZViewPrimitives();

// Destroys the trees that no window has taken, before a recompilation. Takes the language lock.
void destroyAllViews();

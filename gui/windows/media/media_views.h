#pragma once

// The makers of the movie view and the composition view.
void registerMediaViews();

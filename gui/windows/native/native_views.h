#pragma once

// Adds this layer's views, which are built on widgets, to the registry.
void registerNativeViews();

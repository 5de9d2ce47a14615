// The primitive that names the machine's audio devices.
#pragma once

void initCoreAudioPrimitives();

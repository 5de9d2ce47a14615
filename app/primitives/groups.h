// The primitive groups that only the application has.
#pragma once

// Names them to the runtime, which registers them at every compilation.
void installApplicationPrimitiveHooks();

void initTextWindowPrimitives();
void initTextContentPrimitives();
void initStringPromptPrimitives();
void initCocoaFilePrimitives();
void initDeferredTaskPrimitives();

// The primitives of SoundFile, which are registered with those of File.
#pragma once

struct VMGlobals;

int prSFOpenRead(VMGlobals* g, int numArgsPushed);
int prSFOpenWrite(VMGlobals* g, int numArgsPushed);
int prSFClose(VMGlobals* g, int numArgsPushed);
int prSFWrite(VMGlobals* g, int numArgsPushed);
int prSFRead(VMGlobals* g, int numArgsPushed);
int prSFSeek(VMGlobals* g, int numArgsPushed);
int prSFHeaderInfoString(VMGlobals* g, int numArgsPushed);

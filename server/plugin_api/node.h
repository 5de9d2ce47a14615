// The engine runs a tree of nodes once per block. A group runs its children in order; a synth (`Graph`)
// runs its units. Which function `mCalcFunc` holds is the node's state: running, paused, ended or traced.
#pragma once

#include "server/plugin_api/named_obj.h"

struct RGen;

namespace server {

struct Group;
struct Node;
struct Unit;
struct Wire;
struct World;

using NodeCalcFunc = void (*)(Node*);

struct NodeDef : QZ_NamedObj {
    size_t mAllocSize; // what one node takes from the real-time pool
};

struct Node {
    int32_t mID;
    int32_t mHash;
    World* mWorld;
    NodeDef* mDef;
    NodeCalcFunc mCalcFunc;
    Node* mPrev;
    Node* mNext;
    Group* mParent;
    int32_t mIsGroup;
};

struct Group : Node {
    Node* mHead;
    Node* mTail;
};

// What an entry of `Graph::mControlSources` points at.
enum ControlSourceKind : int32_t { kOwnValue, kControlBusSource, kAudioBusSource };

struct Graph : Node {
    int32_t mNumWires;
    Wire* mWires; // the constants, then the outputs of the units in order

    int32_t mNumControls;
    float* mControls;        // each control's own value
    float** mControlSources; // its own value, a control bus or the first sample of an audio bus
    ControlSourceKind* mControlSourceKinds;

    int32_t mNumUnits;
    Unit** mUnits;
    int32_t mRunUnitCount;
    Unit** mRunUnits; // those of control and audio rate

    int32_t mSampleOffset; // where in its first block the synth was due to start
    RGen* mRGen;
    int32_t mReserved1[2];
    float mSubsampleOffset;
    int32_t mConstructedUnitCount;
    int32_t mReserved2[2];
};

} // namespace server

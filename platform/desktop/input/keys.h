// Keys as the language knows them. Ctrl is its Command key, Alt its Option key and Super its Control key.
#pragma once

enum KeyModifier : int {
    capsLockModifier = 0x10000,
    shiftModifier = 0x20000,
    controlModifier = 0x40000,
    optionModifier = 0x80000,
    commandModifier = 0x100000,
    numericPadModifier = 0x200000,
    helpModifier = 0x400000,
    functionModifier = 0x800000,
};

// The characters of the keys that print nothing.
enum KeyCharacter : char16_t {
    enterCharacter = 3,
    tabCharacter = 9,
    returnCharacter = 13,
    backTabCharacter = 25,
    escapeCharacter = 27,
    backspaceCharacter = 127,
    upArrowCharacter = 0xF700,
    downArrowCharacter,
    leftArrowCharacter,
    rightArrowCharacter,
    firstFunctionKeyCharacter,
    deleteCharacter = 0xF728,
};

inline constexpr int escapeKeyCode = 53;

struct KeyStroke {
    char16_t unicode = 0; // 0 when the key has no character
    int modifiers = 0;
    int keyCode = 0;

    // What the language is given as a Char.
    char lowByte() const { return static_cast<char>(unicode); }
};

/*
 * Turns Qt key events into the language's key strokes, and modifiers and buttons from one
 * numbering to the other. One table of modifier pairs serves both directions, and a second table
 * fixes the strokes of keys whose text or place would not do. The Caps Lock state is shared by all
 * callers: each translated key updates it, and every later translation of modifiers reads it.
 */
#include "platform/desktop/input/key_translation.h"

#include <QKeyEvent>
#include <algorithm>
#include <bit>

namespace {

constexpr struct ModifierPair {
    Qt::KeyboardModifier qt;
    KeyModifier ours;
    int key;
} modifierPairs[] = {
    {Qt::ShiftModifier, shiftModifier, Qt::Key_Shift},
    {Qt::ControlModifier, commandModifier, Qt::Key_Control},
    {Qt::AltModifier, optionModifier, Qt::Key_Alt},
    {Qt::MetaModifier, controlModifier, Qt::Key_Meta},
    {Qt::KeypadModifier, numericPadModifier, Qt::Key_unknown},
};

constexpr int arrowModifiers = functionModifier | numericPadModifier;

// The keys whose character or code is fixed. Every other key's code comes from its place.
constexpr struct NamedKey {
    int key;
    char16_t character;
    int keyCode;
    int modifiers = 0;
} namedKeys[] = {
    {Qt::Key_Return, returnCharacter, 36},
    {Qt::Key_Tab, tabCharacter, 48},
    {Qt::Key_Backtab, backTabCharacter, 48},
    {Qt::Key_Space, ' ', 49},
    {Qt::Key_Backspace, backspaceCharacter, 51},
    {Qt::Key_Escape, escapeCharacter, escapeKeyCode},
    {Qt::Key_Enter, enterCharacter, 76, numericPadModifier},
    {Qt::Key_Left, leftArrowCharacter, 123, arrowModifiers},
    {Qt::Key_Right, rightArrowCharacter, 124, arrowModifiers},
    {Qt::Key_Down, downArrowCharacter, 125, arrowModifiers},
    {Qt::Key_Up, upArrowCharacter, 126, arrowModifiers},
    {Qt::Key_Delete, deleteCharacter, 127, functionModifier},
    {Qt::Key_Help, 0, 128, helpModifier},
};
// The fixed codes end at 128, so a code made from a scan code cannot collide with one: scan code
// 38 gives 294.
constexpr int firstPlacedKeyCode = 256;

constexpr quint32 nativeCapsLockMask = 0x2;
bool gCapsLockIsOn = false;

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

int modifierOfKey(int key)
{
    if (key == Qt::Key_Super_L || key == Qt::Key_Super_R)
        return controlModifier;
    // The keypad modifier has no key of its own and stands in the table with Key_unknown. Without
    // the second test below, any key that Qt cannot name would pass for a modifier key.
    const auto* pair = std::ranges::find(modifierPairs, key, &ModifierPair::key);
    return pair != std::end(modifierPairs) && key != Qt::Key_unknown ? pair->ours : 0;
}

// The native state is that from before the event, and Caps Lock goes off only with its release.
void noteCapsLock(const QKeyEvent& event)
{
    // The press that turns Caps Lock on finds the bit clear, and the one that turns it off finds
    // it set, so a press inverts it. A release finds it set in both cases, and so is ignored.
    const bool wasOn = event.nativeModifiers() & nativeCapsLockMask;
    if (event.key() != Qt::Key_CapsLock)
        gCapsLockIsOn = wasOn;
    else if (event.type() != QEvent::KeyRelease)
        gCapsLockIsOn = !wasOn;
}

char16_t characterOf(const QKeyEvent& event)
{
    const int key = event.key();
    // F1 gives 0xF704 and F35 gives 0xF726, just short of the delete character at 0xF728.
    if (isFunctionKey(key))
        return char16_t(firstFunctionKeyCharacter + (key - Qt::Key_F1));
    // With Ctrl the text is a control character, or missing.
    if (event.modifiers() & Qt::ControlModifier && key <= Qt::Key_ydiaeresis) {
        // Up to ydiaeresis, Qt's key values are Latin-1 codes, with letters as capitals: Ctrl+A
        // arrives as 0x41 and gives 'a'.
        const QChar capital(key);
        return (event.modifiers() & Qt::ShiftModifier ? capital : capital.toLower()).unicode();
    }
    return event.text().isEmpty() ? 0 : event.text().front().unicode();
}

} // namespace

KeyStroke translateKey(const QKeyEvent& event)
{
    // This comes first because translateModifiers reads the state that it sets.
    noteCapsLock(event);
    int modifiers = translateModifiers(event.modifiers());
    if (const int own = modifierOfKey(event.key()))
        modifiers = event.type() == QEvent::KeyRelease ? modifiers & ~own : modifiers | own;
    if (isFunctionKey(event.key()))
        modifiers |= functionModifier;

    const auto* named = std::ranges::find(namedKeys, event.key(), &NamedKey::key);
    if (named != std::end(namedKeys))
        return {named->character, modifiers | named->modifiers, named->keyCode};
    return {characterOf(event), modifiers, firstPlacedKeyCode + int(event.nativeScanCode())};
}

bool isModifierKey(const QKeyEvent& event)
{
    return modifierOfKey(event.key()) || event.key() == Qt::Key_CapsLock || event.key() == Qt::Key_AltGr;
}

int translateModifiers(Qt::KeyboardModifiers modifiers)
{
    int translated = gCapsLockIsOn ? capsLockModifier : 0;
    for (const ModifierPair& pair : modifierPairs) {
        if (modifiers & pair.qt)
            translated |= pair.ours;
    }
    return translated;
}

Qt::KeyboardModifiers toQtModifiers(int modifiers)
{
    Qt::KeyboardModifiers translated;
    for (const ModifierPair& pair : modifierPairs)
        translated.setFlag(pair.qt, modifiers & pair.ours);
    return translated;
}

int translateButton(Qt::MouseButton button)
{
    // Qt's buttons are single bits, so the bit's index is the number: the middle button, 4, gives
    // 2. No button would give 32, hence the test.
    return button == Qt::NoButton ? 0 : std::countr_zero(unsigned(button));
}

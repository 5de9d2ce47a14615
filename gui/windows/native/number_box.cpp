/*
 * Keeps an exact number behind an editable text. Setting stores the number and shows it formatted;
 * reading compares the text with that format to find out whether it has been changed since.
 * Committing writes the number read back into the field, which also tidies the text.
 */
#include "gui/windows/native/number_box.h"

#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace {

constexpr int maxFractionDigits = 20;

// The shortest decimal that reads back, without an exponent.
QString formatNumber(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text.section('.', 1).size() <= maxFractionDigits)
        return text;
    // For 1e-30 this gives only zeros after the point. They are chopped off, and the "0." that is
    // left becomes "0".
    text = QString::number(value, 'f', maxFractionDigits);
    while (text.endsWith('0'))
        text.chop(1);
    return text.endsWith('.') ? "0" : text;
}

} // namespace

double QZNumberBox::doubleValue() const
{
    // What is shown may have been rounded.
    if (mTextField.text() == formatNumber(mValue))
        return mValue;
    bool isNumber = false;
    const double typed = mTextField.text().toDouble(&isNumber);
    // "inf" and "nan" read as numbers too, so they have to be turned away separately.
    return isNumber && std::isfinite(typed) ? typed : mValue;
}

void QZNumberBox::setDoubleValue(double value)
{
    mValue = value;
    mTextField.setText(formatNumber(value));
    // Of a number that is too long, the leading digits matter.
    if (!mTextField.hasFocus())
        mTextField.setCursorPosition(0);
}

int QZNumberBox::setProperty(std::string_view name, PropertyValue value)
{
    if (name != "value")
        return QZTextField::setProperty(name, value);
    double number = 0;
    if (int failure = value.into(number))
        return failure;
    setDoubleValue(number);
    return primOk;
}

int QZNumberBox::getProperty(std::string_view name, PropertyValue target)
{
    return name == "value" ? target.answer(doubleValue()) : QZTextField::getProperty(name, target);
}

/*
 * Maps Qt types to type codes and splits the text of a signature into its codes. Objects and
 * enumerations are recognised by their flags and other types are looked up in a table, while
 * parsing steps through the text one code at a time, finding the end of each by counting brackets.
 */
#include "app/bridge/values/type_codes.h"

#include "app/bridge/bundle_api.h"

#include <QColor>
#include <QRect>

namespace {

// Several types share a code, so the table leads from type to code and not back.
struct CodedType {
    QMetaType type;
    std::string_view code;
};

template <class Type>
constexpr CodedType coded(std::string_view code)
{
    return {QMetaType::fromType<Type>(), code};
}

// clang-format off
constexpr CodedType codedTypes[] = {
    coded<void>("v"), coded<bool>("B"), coded<float>("f"), coded<double>("d"),
    coded<char>("c"), coded<signed char>("c"), coded<unsigned char>("C"),
    coded<short>("s"), coded<unsigned short>("S"), coded<int>("i"), coded<unsigned>("I"),
    coded<long>("q"), coded<unsigned long>("Q"), coded<long long>("q"), coded<unsigned long long>("Q"),
    coded<QString>("@"), coded<QColor>("@"), coded<QByteArray>("@"), coded<QVariant>("@"),
    coded<char*>("*"), coded<const char*>("*"), coded<BridgeSelector>(":"),
    coded<void*>("^v"), coded<const void*>("^v"), coded<QObject**>("^@"),
    coded<signed char*>("^c"), coded<const signed char*>("^c"),
    coded<short*>("^s"), coded<const short*>("^s"), coded<int*>("^i"), coded<const int*>("^i"),
    coded<float*>("^f"), coded<const float*>("^f"), coded<double*>("^d"), coded<const double*>("^d"),
    coded<QSize>(sizeCode), coded<QSizeF>(sizeCode), coded<QPoint>(pointCode), coded<QPointF>(pointCode),
    coded<QRect>(rectCode), coded<QRectF>(rectCode), coded<BridgeRange>(rangeCode),
    coded<BridgeTime>(timeCode), coded<BridgeTimeRange>(timeRangeCode),
};
// clang-format on

bool isOneOf(char letter, std::string_view letters)
{
    return letters.find(letter) != std::string_view::npos;
}

// The length of the code at the start of the text, or 0 when there is none.
size_t codeLength(std::string_view text)
{
    int depth = 0;
    // Leading marks belong to the code but cannot end it. "i" has length 1, and "^{_NSPoint=ff}"
    // runs on until its bracket closes, giving 14.
    for (size_t i = text.find_first_not_of("^r"); i < text.size(); ++i) {
        depth += isOneOf(text[i], "{[(") - isOneOf(text[i], "}])");
        // A closing bracket with none open takes the depth to -1 and gives 0, as does an unknown
        // letter outside brackets.
        if (depth <= 0)
            return depth == 0 && isOneOf(text[i], "cCsSiIlLqQfdBv*@:#?b}])") ? i + 1 : 0;
    }
    return 0;
}

} // namespace

std::string_view typeCodeOf(QMetaType type)
{
    if (type.flags() & QMetaType::PointerToQObject)
        return "@";
    if (type.flags() & QMetaType::IsEnumeration)
        return "i";
    const auto* row = std::ranges::find(codedTypes, type, &CodedType::type);
    if (row != std::end(codedTypes))
        return row->code;
    return type.flags() & QMetaType::IsPointer ? "^?" : "?";
}

std::optional<Signature> parseSignature(std::string_view text)
{
    // The result, the receiver and the selector have the indexes 0, 1 and 2.
    constexpr size_t firstArgument = 3;
    // The mark of a constant, and the sizes and offsets that may follow a code.
    constexpr std::string_view ignored = "r0123456789";

    Signature signature;
    for (size_t index = 0;; ++index) {
        // In "v16@0:8i16" this skips each number, so the codes found are v, @, : and i, and the
        // only argument is "i".
        const size_t start = text.find_first_not_of(ignored);
        // Text may end after any code: an empty one gives the default result "v" and no arguments.
        if (start == std::string_view::npos)
            return signature;
        const std::string_view code = text.substr(start, codeLength(text.substr(start)));
        if (code.empty())
            return std::nullopt;
        if (index == 0)
            signature.result = code;
        else if (index >= firstArgument)
            signature.arguments.emplace_back(code);
        // The code is not empty here, so each round shortens the text and the loop ends.
        text.remove_prefix(start + code.size());
    }
}

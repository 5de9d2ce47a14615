// What the RTF reader and writer must agree on.
#pragma once

#include <Qt>
#include <string_view>

struct RtfAlignment {
    std::string_view word;
    Qt::AlignmentFlag alignment;
};

inline constexpr RtfAlignment rtfAlignments[] = {
    {"ql", Qt::AlignLeft}, {"qc", Qt::AlignHCenter}, {"qr", Qt::AlignRight}, {"qj", Qt::AlignJustify}};

inline constexpr double halfPointsPerPoint = 2;

// Follows the group that names an attachment, for readers that cannot show it.
inline constexpr char attachmentPlaceholder = '\xAC';

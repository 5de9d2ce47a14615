// What is being dragged lies in the first class variable of the language's QZView, and its text in the
// second. These take the language lock themselves, and do nothing without a library.
#pragma once

#include <optional>
#include <span>
#include <string>

struct DragDescription {
    std::optional<std::string> text; // what a text window gets from a drop
    std::string label;               // what is shown beside the pointer
};

// The label is the name of the object's class.
std::optional<DragDescription> describeDraggedObject();

// What another program drags in becomes a String, or an Array of them.
void setDraggedText(std::string_view text);
void setDraggedFiles(std::span<const std::string> paths);

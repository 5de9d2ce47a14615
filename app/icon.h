#pragma once

#include <QIcon>

// A dying tone on a dark tile.
QIcon applicationIcon();

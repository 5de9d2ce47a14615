#pragma once

#include "foundation/memory/pool.h"

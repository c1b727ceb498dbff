#pragma once
#include "foundation/workstack.h"

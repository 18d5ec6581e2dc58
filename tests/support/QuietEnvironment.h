#pragma once
// A presentation owner that hears nothing and hosts no scripts: the one the
// samples are built with.
#include "samples/SilentEnvironment.h"

using QuietPresentationEnvironment = SilentEnvironment;

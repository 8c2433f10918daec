// The modes that read every font: the input's own command line, the same FILEs in the other
// mode, and each FILE's bytes alone in the classic run, which must all tell the same FILE by
// FILE and face by face (docs/BEHAVIOUR.md, Faces, Face report, Failures per FILE, JSON Lines).
#pragma once

#include "whole_run/input.h"

namespace fontskim::fuzz {

void CheckEveryFont(const Input& in);

}  // namespace fontskim::fuzz

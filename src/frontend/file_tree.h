// A directory given as a FILE: every regular file under it, depth first, each level in the byte
// order of its names, symbolic links inside it not followed.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace fontskim::frontend {

// What a walk meets: each regular file, and each directory that could not be listed, by the path
// built from the root as typed and the names, joined by one "/".
class TreeVisitor {
 public:
  virtual void File(std::string_view path) = 0;
  virtual void Failed(std::string_view path, LoadStatus status) = 0;
  // True once nothing more is to be read.
  virtual bool Stopped() = 0;

 protected:
  ~TreeVisitor() = default;
};

// Walks the directory root, opened as directory (closed here). Only the listings of the
// directories on the current path are held, one level each, in working memory.
void WalkTree(platform::Platform& platform, std::string_view root,
              platform::DirectoryHandle directory, TreeVisitor& visitor);

}  // namespace fontskim::frontend

// What the main window keeps for the controller operations between calls: the
// port taken from CanalSerie when the window was set up, the texts passed to the
// link, and the block directory that sending, receiving and converting rebuild.
#pragma once

#include <string>
#include <string_view>

#include "blocks/block_store.h"

namespace orvex {

struct LinkContext {
  // A CanalSerie value of 0 or above 4 becomes port 1.
  explicit LinkContext(int serialPort);

  int port = 1;
  std::string path;         // block file, destination file or S5D file
  std::string designation;  // block designation, or for conversion the destination path
  std::string third;        // block designation for conversion
  BlockDirectory directory;

  // Store a text cut to the link's 40 characters.
  void SetPath(std::string_view text);
  void SetDesignation(std::string_view text);
  void SetThird(std::string_view text);
};

int LinkPortFromSetting(int serialPort);

}  // namespace orvex

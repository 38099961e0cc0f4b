#include "engine/audio/AudioClip.h"

#include "engine/io/Files.h"

namespace sw {

std::filesystem::path ClipFile(const std::filesystem::path& clipRoot, const std::string& name) {
  std::filesystem::path path = clipRoot / name;
  if (path.has_extension()) return path;
  std::filesystem::path wav = path, ogg = path;
  wav += ".wav";
  ogg += ".ogg";
  // The WAV file is also what a message names when neither is there.
  return !FileExists(wav) && FileExists(ogg) ? ogg : wav;
}

}  // namespace sw

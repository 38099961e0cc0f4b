/*
 * Turns the JSON description of effects and songs into a Description, or throws a DescriptionError
 * that says where the mistake is. ParseDescription parses the text and hands each part to a
 * Reader, whose methods first check an object's keys and then copy the values that are present, so
 * absent fields keep the defaults of the structs. Instruments are read before songs because tracks
 * look them up by name. NotesOf turns note text into steps, and SongOf checks that they fill the
 * song exactly.
 */
#include "tools/sfxgen/Description.h"

#include <map>
#include <set>
#include <sstream>

#include "engine/scene/Json.h"
#include "engine/scene/JsonReader.h"

namespace sfxgen {
namespace {

using sw::Json;

// Where in the document a value sits, for messages: "effects.sfx_shot.layers[0].wave".
class Reader {
 public:
  Reader(const std::string& file) : file_(file) {}

  // Being noreturn, it lets callers use a value right after a failed check has been ruled out,
  // such as the iterator `it` in LayerOf and SongOf.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw DescriptionError(file_ + ": " + where + ": " + what);
  }

  // Runs before the fields of an object are read. It proves that the value is an object, which the
  // later contains and at calls rely on, and it turns a misspelt key into an error instead of a
  // default kept in silence.
  void Only(const Json& object, const std::string& where, std::initializer_list<const char*> keys) {
    if (!object.is_object())
      Fail(where, std::string("expected an object, got ") + sw::JsonKindName(object));
    std::set<std::string> allowed(keys.begin(), keys.end());
    // Lets any object checked here carry a "comment" key, which is not read.
    allowed.insert("comment");
    for (const auto& [key, value] : object.items())
      if (!allowed.count(key)) Fail(where, "unknown field '" + key + "'");
  }

  double Number(const Json& v, const std::string& where, double min, double max) const {
    if (!v.is_number()) Fail(where, std::string("expected a number, got ") + sw::JsonKindName(v));
    const double x = v.get<double>();
    // Both ends of the range are allowed.
    if (x < min || x > max) {
      // A stream prints the bounds in short form, 0.005 rather than the 0.005000 of
      // std::to_string.
      std::ostringstream s;
      s << sw::JsonExcerpt(v) << " is outside " << min << " to " << max;
      Fail(where, s.str());
    }
    return x;
  }

  // When the key is absent `out` is left as it was, so the caller's default stands and is not
  // checked against the range.
  void Set(const Json& o, const char* key, const std::string& where, double& out, double min,
           double max) const {
    if (o.contains(key)) out = Number(o.at(key), where + "." + key, min, max);
  }

  int Integer(const Json& v, const std::string& where, int min, int max) const {
    const double x = Number(v, where, min, max);
    // Number has already held x within int bounds, so the cast cannot overflow. 2.5 becomes 2,
    // differs from x and is refused.
    if (x != static_cast<int>(x)) Fail(where, "expected a whole number");
    return static_cast<int>(x);
  }

  /// Hz: a number or a note name.
  double Pitch(const Json& v, const std::string& where) const {
    if (v.is_string()) {
      double hz = 0;
      if (!NoteFrequency(v.get<std::string>(), hz))
        Fail(where, "'" + v.get<std::string>() + "' is not a note (such as A4, C#5, Bb2)");
      return hz;
    }
    return Number(v, where, 0, 20000);
  }

  /// One value, or [from, to].
  Glide GlideOf(const Json& v, const std::string& where, bool pitch) const {
    // Only pitches accept note names; the filter frequencies must be plain numbers. The place is
    // passed in so that a bad end of a pair is reported as [0] or [1].
    auto one = [&](const Json& x, const std::string& w) {
      return pitch ? Pitch(x, w) : Number(x, w, 0, 20000);
    };
    if (v.is_array()) {
      if (v.size() != 2) Fail(where, "expected [from, to]");
      return {one(v[0], where + "[0]"), one(v[1], where + "[1]")};
    }
    // A single value is a glide with equal ends, so 400 reads the same as [400, 400].
    const double x = one(v, where);
    return {x, x};
  }

  Layer LayerOf(const Json& o, const std::string& where, const Layer& base = Layer{}) {
    Only(o, where,
         {"wave", "pitch", "duty", "start", "length", "attack", "decay", "sustain", "release",
          "vibrato", "lowpass", "highpass", "resonance", "gain", "unison", "detune", "seed"});
    // Fields missing from the object keep the values of `base`, which is how EffectOf hands in a
    // default seed.
    Layer l = base;
    if (o.contains("wave")) {
      static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                         {"square", Wave::Square},
                                                         {"triangle", Wave::Triangle},
                                                         {"saw", Wave::Saw},
                                                         {"noise", Wave::Noise}};
      const Json& w = o.at("wave");
      // Text is taken from the value only if it is a string. Other kinds go straight to end(), so
      // a number and an unknown name give the same message.
      auto it = w.is_string() ? kWaves.find(w.get<std::string>()) : kWaves.end();
      if (it == kWaves.end())
        Fail(where + ".wave",
             sw::JsonExcerpt(w) + " is not a wave (sine, square, triangle, saw, noise)");
      l.wave = it->second;
    }
    if (o.contains("pitch")) l.pitch = GlideOf(o.at("pitch"), where + ".pitch", true);
    Set(o, "duty", where, l.duty, 0.01, 0.99);
    Set(o, "start", where, l.start, 0, 60);
    Set(o, "length", where, l.length, 0, 60);
    Set(o, "attack", where, l.attack, 0, 10);
    Set(o, "decay", where, l.decay, 0, 10);
    Set(o, "sustain", where, l.sustain, 0, 1);
    Set(o, "release", where, l.release, 0, 10);
    if (o.contains("vibrato")) {
      const Json& v = o.at("vibrato");
      Only(v, where + ".vibrato", {"rate", "depth"});
      Set(v, "rate", where + ".vibrato", l.vibratoRate, 0, 100);
      Set(v, "depth", where + ".vibrato", l.vibratoDepth, 0, 24);
    }
    if (o.contains("lowpass")) l.lowpass = GlideOf(o.at("lowpass"), where + ".lowpass", false);
    if (o.contains("highpass")) l.highpass = GlideOf(o.at("highpass"), where + ".highpass", false);
    Set(o, "resonance", where, l.resonance, 0.1, 20);
    Set(o, "gain", where, l.gain, 0, 10);
    if (o.contains("unison")) l.unison = Integer(o.at("unison"), where + ".unison", 1, 8);
    Set(o, "detune", where, l.detune, 0, 12);
    if (o.contains("seed"))
      l.seed = static_cast<uint32_t>(Integer(o.at("seed"), where + ".seed", 1, 1 << 30));
    return l;
  }

  Effect EffectOf(const std::string& name, const Json& o, const std::string& where) {
    Only(o, where, {"seconds", "peak", "layers"});
    Effect e;
    e.name = name;
    if (!o.contains("seconds")) Fail(where, "needs 'seconds'");
    Set(o, "seconds", where, e.seconds, 0.005, 30);
    Set(o, "peak", where, e.peak, 0.01, 1);
    // A missing list becomes a null value, so missing, wrong kind and empty all meet the one check
    // below. The const reference keeps the temporary alive.
    const Json& layers = o.contains("layers") ? o.at("layers") : Json();
    if (!layers.is_array() || layers.empty()) Fail(where, "needs 'layers', a list of at least one");
    uint32_t seed = 1;
    for (size_t i = 0; i < layers.size(); ++i) {
      Layer base;
      // Counts layers by position, 1, 2, 3, including those that set their own seed. Inserting a
      // layer therefore shifts the default seeds of the layers after it and changes their noise.
      base.seed = seed++;  // each noise layer its own numbers unless told
      e.layers.push_back(LayerOf(layers[i], where + ".layers[" + std::to_string(i) + "]", base));
    }
    return e;
  }

  // "C4 . E4:2 | C4+E4+G4:4 x .:3": a note (or chord, or x for the
  // instrument's own pitch, or . for a rest) and its steps; bars are for the eye.
  std::vector<Note> NotesOf(const std::string& text, const std::string& where, int& step) const {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
      if (token == "|") continue;
      Note n;
      // `step` is the caller's running position, read here and moved on below. From 0, "C4 . E4:2"
      // places C4 at 0 and E4 at 2, and leaves step at 4.
      n.step = step;
      std::string what = token;
      if (const size_t colon = token.find(':'); colon != std::string::npos) {
        what = token.substr(0, colon);
        const std::string count = token.substr(colon + 1);
        char* end = nullptr;
        const long steps = std::strtol(count.c_str(), &end, 10);
        // A non-null character at `end` catches trailing text such as "4x". A number too large for
        // long is clamped by strtol and then refused by the upper limit.
        if (count.empty() || *end != '\0' || steps < 1 || steps > 4096)
          Fail(where, "'" + token + "': the steps after ':' must be a whole number from 1");
        n.steps = static_cast<int>(steps);
      }
      // Has to come before the test for a rest: a rest takes up its steps but adds no note.
      step += n.steps;
      if (what == ".") continue;
      // An "x" leaves the pitches empty, which SongOf uses below to work out ownPitch.
      if (what != "x") {
        std::istringstream chord(what);
        std::string part;
        // "C4+E4+G4" gives three pitches on one note. An empty part, as in "C4++G4", is not a note
        // name and fails.
        while (std::getline(chord, part, '+')) {
          double hz = 0;
          if (!NoteFrequency(part, hz))
            Fail(where, "'" + token + "': '" + part + "' is not a note");
          n.pitches.push_back(hz);
        }
      }
      notes.push_back(std::move(n));
    }
    return notes;
  }

  Song SongOf(const std::string& name, const Json& o, const std::string& where,
              const std::map<std::string, Layer>& instruments) {
    Only(o, where,
         {"tempo", "stepsPerBeat", "beatsPerBar", "bars", "peak", "echo", "quality", "tracks"});
    Song s;
    s.name = name;
    Set(o, "tempo", where, s.tempo, 20, 300);
    if (o.contains("stepsPerBeat"))
      s.stepsPerBeat = Integer(o.at("stepsPerBeat"), where + ".stepsPerBeat", 1, 16);
    int beatsPerBar = 4, bars = 8;
    if (o.contains("beatsPerBar"))
      beatsPerBar = Integer(o.at("beatsPerBar"), where + ".beatsPerBar", 1, 16);
    if (o.contains("bars")) bars = Integer(o.at("bars"), where + ".bars", 1, 256);
    // For example, 8 bars of 4 beats at 4 steps each make 128 steps. The limits above allow at
    // most 256 * 16 * 16 = 65536, well within int.
    s.steps = bars * beatsPerBar * s.stepsPerBeat;
    Set(o, "peak", where, s.peak, 0.01, 1);
    Set(o, "quality", where, s.vorbisQuality, -0.1, 1);
    if (o.contains("echo")) {
      const Json& e = o.at("echo");
      Only(e, where + ".echo", {"beats", "feedback"});
      Set(e, "beats", where + ".echo", s.echoBeats, 0, 16);
      Set(e, "feedback", where + ".echo", s.echoFeedback, 0, 0.9);
    }
    const Json& tracks = o.contains("tracks") ? o.at("tracks") : Json();
    if (!tracks.is_array() || tracks.empty()) Fail(where, "needs 'tracks', a list of at least one");
    for (size_t i = 0; i < tracks.size(); ++i) {
      const std::string w = where + ".tracks[" + std::to_string(i) + "]";
      const Json& t = tracks[i];
      Only(t, w, {"name", "instrument", "gain", "pan", "echo", "legato", "repeat", "notes"});
      Track track;
      // The name is optional: if it is absent or not text, the track's index takes its place.
      track.name = t.contains("name") && t.at("name").is_string() ? t.at("name").get<std::string>()
                                                                  : std::to_string(i);
      const Json& inst = t.contains("instrument") ? t.at("instrument") : Json();
      auto it = inst.is_string() ? instruments.find(inst.get<std::string>()) : instruments.end();
      if (it == instruments.end()) Fail(w + ".instrument", "needs the name of an instrument");
      track.instrument = it->second;
      Set(t, "gain", w, track.gain, 0, 10);
      Set(t, "pan", w, track.pan, -1, 1);
      Set(t, "echo", w, track.echo, 0, 1);
      Set(t, "legato", w, track.legato, 0.05, 4);
      const int repeat = t.contains("repeat") ? Integer(t.at("repeat"), w + ".repeat", 1, 256) : 1;
      std::string text;
      const Json& notes = t.contains("notes") ? t.at("notes") : Json();
      if (notes.is_string()) {
        text = notes.get<std::string>();
      } else if (notes.is_array()) {
        for (const Json& line : notes) {
          if (!line.is_string()) Fail(w + ".notes", "expected lines of text");
          // The added space keeps the last token of one line from running into the first token of
          // the next.
          text += line.get<std::string>() + " ";
        }
      } else {
        Fail(w, "needs 'notes', text or a list of lines");
      }
      // Declared outside the loop so that each repeat starts where the one before ended. A text of
      // 16 steps repeated 4 times starts at 0, 16, 32 and 48, and ends at 64.
      int step = 0;
      for (int r = 0; r < repeat; ++r) {
        std::vector<Note> part = NotesOf(text, w + ".notes", step);
        track.notes.insert(track.notes.end(), part.begin(), part.end());
      }
      track.ownPitch = true;
      // One note with a pitch clears the flag for the whole track. A track of nothing but rests
      // keeps it set.
      for (const Note& n : track.notes) track.ownPitch = track.ownPitch && n.pitches.empty();
      // Too short is refused as well as too long, so a track that should fall silent early must be
      // padded with rests.
      if (step != s.steps)
        Fail(w, "its notes last " + std::to_string(step) + " steps; the song has " +
                    std::to_string(s.steps) + " (bars x beatsPerBar x stepsPerBeat)");
      s.tracks.push_back(std::move(track));
    }
    return s;
  }

 private:
  std::string file_;
};

}  // namespace

Description ParseDescription(std::string_view text, const std::string& file) {
  Json doc;
  try {
    doc = sw::JsonReader::Parse(text);
  } catch (const sw::JsonSyntaxError& e) {
    // The parser reports only an offset into the text; this converts it to a line and column,
    // giving messages that begin like "t.json:2:".
    const sw::TextPosition at = sw::PositionOf(text, e.Offset());
    throw DescriptionError(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                           ": " + e.what());
  }
  Reader r(file);
  r.Only(doc, "the document", {"sampleRate", "instruments", "effects", "songs"});
  Description d;
  if (doc.contains("sampleRate"))
    d.sampleRate = r.Integer(doc.at("sampleRate"), "sampleRate", 8000, 96000);
  auto objectAt = [&](const char* key) -> const Json& {
    static const Json kEmpty = Json::object();
    if (!doc.contains(key)) return kEmpty;
    const Json& o = doc.at(key);
    if (!o.is_object()) r.Fail(key, std::string("expected an object, got ") + sw::JsonKindName(o));
    return o;
  };
  // Filled before the songs are read, wherever the sections stand in the document, because SongOf
  // rejects an instrument that is not in this map.
  std::map<std::string, Layer> instruments;
  for (const auto& [name, o] : objectAt("instruments").items())
    instruments[name] = r.LayerOf(o, "instruments." + name);
  for (const auto& [name, o] : objectAt("effects").items())
    d.effects.push_back(r.EffectOf(name, o, "effects." + name));
  for (const auto& [name, o] : objectAt("songs").items())
    d.songs.push_back(r.SongOf(name, o, "songs." + name, instruments));
  return d;
}

}  // namespace sfxgen

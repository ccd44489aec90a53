#include "content/builder/source_file.h"
#include "engine/animation/animator/animator_controller.h"
#include "engine/animation/timeline/timeline.h"

namespace tavrine {
namespace {

void ImportController(SourceFile& file) {
  const bool namesItsType = !file.ReadJson()["type"].IsNull();
  file.ImportStored(namesItsType ? AnimatorController::StaticType() : StateMachine::StaticType());
}

/// Each track is an asset of its own, "<timeline>@<track>.track", so that templates can bind it.
std::vector<Ref<TimelineTrack>> ImportTracks(SourceFile& file, const std::string& timelineName, const Value& entries) {
  std::vector<Ref<TimelineTrack>> tracks;
  if (entries.IsNull()) return tracks;
  for (const Value& entry : entries.AsList()) {
    if (entry["name"].IsNull()) throw DataError("a track has no name");
    const std::string& name = entry["name"].AsText();
    AtField(name, [&] {
      if (name.find_first_of("/#") != name.npos) throw DataError("a track's name cannot hold \"/\" or \"#\"");
      const auto track = file.AddNew<TimelineTrack>(Format("{0}@{1}.track", timelineName, name));
      track->SetName(name);
      file.ReadFields(*track, entry.Without({"name", "children"}));
      track->children = ImportTracks(file, timelineName, entry["children"]);
      tracks.push_back(track);
    });
  }
  return tracks;
}

void ImportTimeline(SourceFile& file) {
  const Value record = file.ReadJson();
  const auto timeline = file.AddNew<Timeline>();
  file.ReadFields(*timeline, record.Without({"tracks"}));
  timeline->tracks = ImportTracks(file, timeline->GetName(), record["tracks"]);
}

const Importer clips(".anim", [](SourceFile& file) { file.ImportStored(AnimationClip::StaticType()); });
const Importer controllers(".controller", &ImportController);
const Importer timelines(".timeline", &ImportTimeline);

}  // namespace
}  // namespace tavrine

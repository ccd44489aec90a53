/*
 * Builds small sources held in memory into bundles, loads these and checks what comes out, from
 * references and variants to unloading and damaged data. Tuning and Turret are the types that the
 * JSON in kSources names, so their declared fields and that text have to agree. BuildBundles gives
 * bytes, a Bundle reads them, LoadAsset makes the shared object, and Instantiate copies a template
 * into the scene.
 */
#include <fstream>
#include <random>

#include "engine/assets/bundle_format.h"
#include "engine/assets/resources.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/scene/declaration.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

enum class Mood { Calm, Cross };

class Tuning : public SettingsAsset {
  TAVRINE_OBJECT(Tuning, SettingsAsset)
 public:
  void OnLoaded() override { ++loads; }

  // Static and so shared by the tests of the process: a test that counts loads has to set it to 0
  // first.
  static inline int loads = 0;
  float speed = 2;
  Mood mood = Mood::Calm;
  // May lead back to this object, as fast.asset and slow.asset name each other.
  Ref<Tuning> next;
  Ref<TextAsset> notes;
};

// The second name is what "type" says in the sources. Only the fields listed here can be set from
// JSON; any other is refused as unknown.
TAVRINE_DEFINE(Tuning, "Test.Tuning") {
  type.Field("speed", &Tuning::speed).Field("mood", &Tuning::mood).Field("next", &Tuning::next);
  type.Field("notes", &Tuning::notes);
}

class Turret : public Behaviour {
  TAVRINE_OBJECT(Turret, Behaviour)
 public:
  struct Mount {
    // Having its own declaration lets a list of mounts be read field by field, and lets errors
    // name the index and the field within it.
    static void Declare(Declaration<Mount>& type) { type.Field("at", &Mount::at).Field("shots", &Mount::shots); }

    Ref<Transform> at;
    int shots = 1;
  };

  void OnWake() override { hasWoken = true; }

  // Tells a template, which never wakes, from an instance in an active scene.
  bool hasWoken = false;
  Ref<Tuning> tuning;
  std::vector<Mount> mounts;
};

TAVRINE_DEFINE(Turret, "Test.Turret") { type.Field("tuning", &Turret::tuning).Field("mounts", &Turret::mounts); }

// Two bundles, "shared" and "units". A reference is given either from the source's own folder
// ("slow.asset") or from the root ("shared/fast.asset"), and one with # is a path to a child
// within the same template. Upper and lower case do not matter: "tank.template" finds
// Tank.template.
const Sources kSources = {
    {"shared/fast.asset", R"({"type": "Test.Tuning", "speed": 9, "next": "slow.asset", "notes": "notes.txt"})"},
    {"shared/slow.asset", R"({"type": "Test.Tuning", "mood": "Cross", "next": "fast.asset"})"},
    {"shared/notes.txt", "aim high"},
    {"units/Tank.template", R"({"layer": "UI", "components": [
        {"type": "Test.Turret", "tuning": "shared/fast.asset", "mounts": [{"at": "#Hull/Gun", "shots": 3}]}],
      "children": [{"name": "Hull", "position": [0, 1, 0], "children": [{"name": "Gun", "position": [0, 0, 2]}]}]})"},
    {"units/heavy.template", R"({"base": "tank.template", "components": [{"type": "Test.Turret", "enabled": false}],
      "children": [{"name": "Hull", "scale": [2, 2, 2]}, {"name": "Flag", "active": false}]})"},
    {"units/yard.scene", R"({"children": [{"base": "tank.template"}]})"}};

using BundleTest = EngineTest;

TEST_F(BundleTest, TemplateIsInertAndItsInstanceOwnsItsInnerReferences) {
  Tuning::loads = 0;
  auto bundles = LoadBundles(kSources);
  EXPECT_EQ(Tuning::loads, 0) << "the builder must not make settings current";
  const auto tank = bundles["units"]->LoadAsset<SceneObject>("TANK.template");
  EXPECT_EQ(tank, bundles["units"]->LoadAsset<SceneObject>("tank.template"));
  // An asset of another type than the one asked for gives null, not an error.
  EXPECT_FALSE(bundles["units"]->LoadAsset<Tuning>("tank.template"));
  EXPECT_FALSE(tank->GetComponent<Turret>()->hasWoken);

  const auto instance = Instantiate(tank);
  const auto turret = instance->GetComponent<Turret>();
  EXPECT_EQ(instance->GetName(), "Tank(Clone)");
  EXPECT_EQ(instance->GetLayer(), Layers::NameToLayer("UI"));
  EXPECT_TRUE(turret->hasWoken);
  // The template's mount points into the template. Instantiating redirects it to the same child of
  // the copy, so that instances do not share a gun.
  EXPECT_EQ(turret->mounts.at(0).at, instance->GetTransform()->Find("Hull/Gun"));
  // Hull is at (0, 1, 0) and Gun at (0, 0, 2) within it, together (0, 1, 2).
  EXPECT_EQ(turret->mounts[0].at->GetPosition(), Vector3(0, 1, 2));

  const auto fast = bundles["shared"]->LoadAsset<Tuning>("fast.asset");
  EXPECT_EQ(turret->tuning, fast);
  EXPECT_EQ(fast->next->next, fast);
  // slow.asset gives no speed, so it keeps the default of the class.
  EXPECT_EQ(fast->next->speed, 2);
  EXPECT_EQ(fast->next->mood, Mood::Cross);
  EXPECT_EQ(fast->notes->GetText(), "aim high");
  // fast and slow were loaded once each, although they are reached both by name and through each
  // other.
  EXPECT_EQ(Tuning::loads, 2);
}

TEST_F(BundleTest, VariantChangesWhatItInherits) {
  const auto heavy = LoadSource<SceneObject>("units/heavy.template", kSources);
  const auto turrets = heavy->GetComponents<Turret>();
  // The variant's component is merged with the inherited one of the same type rather than added as
  // a second.
  ASSERT_EQ(turrets.size(), 1u);
  EXPECT_FALSE(turrets[0]->IsEnabled());
  // The inherited mount follows the changed Hull: its scale doubles the gun's offset, so (0, 1, 0)
  // + 2 * (0, 0, 2) = (0, 1, 4).
  EXPECT_EQ(turrets[0]->mounts.at(0).at->GetPosition(), Vector3(0, 1, 4));
  // Hull is matched by its name and only Flag is new. Inactive children count as well.
  EXPECT_EQ(heavy->GetTransform()->GetChildCount(), 2);
}

TEST_F(BundleTest, BuildIsReproducibleAndListsDependencies) {
  const auto first = BuildBundles(kSources), second = BuildBundles(kSources);
  // "shared" comes first and "units", which needs it, second.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_THAT(first[0].dependencies, IsEmpty());
  EXPECT_THAT(first[1].dependencies, ElementsAre("shared"));
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].bytes, second[i].bytes);
}

TEST_F(BundleTest, BuilderNamesTheFileAndFieldOfAMistake) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"a/x.asset", R"({"type": "Test.Tuning", "sped": 1})", "a/x.asset: unknown field \"sped\""},
      {"a/x.asset", R"({"type": "Test.Tuning", "mood": "Glad"})", "a/x.asset: mood: Mood has no value \"Glad\""},
      {"a/x.asset", R"({"type": "Test.Tuning", "next": "b/y.asset"})", "next: there is no Test.Tuning \"b/y.asset\""},
      {"a/x.asset", R"({"type": "Test.Turret"})", "Test.Turret is no Engine.Asset"},
      {"a/x.asset", R"({"type": "Test.Tu)", "a/x.asset: parse error"},
      {"a/x.template",
       R"({"children": [{"name": "Leg", "components": [{"type": "Test.Turret", "mounts": [{"at": "#Arm"}]}]}]})",
       "x/Leg (Test.Turret): mounts: 0: at: there is no child \"Arm\""},
      {"a/x.template", R"({"children": [{"base": "x.template"}]})", "base: it leads back to this file"},
      {"a/x.template", R"({"layer": "Attic"})", "layer: there is no layer \"Attic\""},
      {"a/x.doc", "", "a/x.doc: unknown kind of source"}};
  for (const auto& [path, text, message] : cases) {
    // Each case is built with nothing beside it, so a reference to another file has no target.
    const Sources sources = {{path, text}};
    EXPECT_THAT([&] { BuildBundles(sources); }, testing::ThrowsMessage<Error>(HasSubstr(message)));
  }
}

TEST_F(BundleTest, UnloadsEitherKeepOrDestroyWhatWasLoaded) {
  auto bundles = LoadBundles(kSources);
  const auto request = bundles["units"]->LoadAssetAsync("tank.template");
  EXPECT_FALSE(request->isDone);
  RunFrames();
  const auto tank = request->asset.As<SceneObject>();
  // Without destroying, the bundle itself is gone and its reference becomes null, but the template
  // loaded from it can still be instantiated.
  bundles["units"]->Unload(false);
  EXPECT_FALSE(bundles["units"]);
  const auto turret = Instantiate(tank)->GetComponent<Turret>();
  EXPECT_TRUE(turret->tuning);

  // This unload also destroys the assets, so the turret's reference turns null although the turret
  // lives on.
  bundles["shared"]->Unload(true);
  EXPECT_FALSE(turret->tuning);
}

TEST_F(BundleTest, SweepTakesOnlyWhatNothingHolds) {
  auto bundles = LoadBundles(kSources);
  auto tank = bundles["units"]->LoadAsset<SceneObject>("tank.template");
  // The result is dropped at once, so nothing holds this template when the sweep comes.
  bundles["units"]->LoadAsset<SceneObject>("heavy.template");
  Bundle::UnloadAll(false);
  const auto countTemplates = [&] {
    // The sweep is complete only after the next frame. Each template holds one Turret and no
    // instance exists here, so counting turrets counts templates.
    Resources::UnloadUnusedAssets();
    RunFrames();
    return std::ranges::count_if(GetAllObjects(), [](const Ref<Object>& object) { return bool(object.As<Turret>()); });
  };
  EXPECT_EQ(countTemplates(), 1);
  // Holding the template is enough to keep what it reaches through its fields: turret, tuning and
  // notes.
  EXPECT_EQ(tank->GetComponent<Turret>()->tuning->notes->GetText(), "aim high");
  tank = nullptr;
  EXPECT_EQ(countTemplates(), 0);
}

TEST_F(BundleTest, SingleSceneLoadEndsInALaterFrameAndSparesPersistentObjects) {
  // The returned references are dropped but the bundles stay loaded, and LoadScene finds the scene
  // by its name among them.
  LoadBundles(kSources);
  const auto kept = SceneObject::Create("Kept"), lost = SceneObject::Create("Lost");
  Scenes::KeepAcrossLoads(kept);
  // Lets the scene's time grow, so that its restart can be told from the value before.
  RunFrames(5);
  const float sinceLoadBefore = Time::GetTimeSinceLevelLoad();
  const auto load = Bundle::LoadScene("yard", LoadSceneMode::Single);
  EXPECT_TRUE(lost);
  RunFrames();
  EXPECT_TRUE(load->isDone);
  EXPECT_LT(Time::GetTimeSinceLevelLoad(), sinceLoadBefore) << "the scene's time starts again";
  EXPECT_FALSE(lost);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(SceneObject::Find("/Tank/Hull/Gun"));
  EXPECT_EQ(Scenes::GetActive().name, "yard");
}

TEST_F(BundleTest, ContentReachesPackagedAssetsWithoutADependency) {
  const TempFolder folder;
  WriteSources(folder.GetPath(),
               {{"packaged/base/a.asset", R"({"type": "Test.Tuning", "speed": 5})"},
                {"packaged/files/raw.dat", "raw"},
                {"content/b/b.asset", R"({"type": "Test.Tuning", "next": "packaged/base/a.asset"})"}});
  // The packaged sources are built first and on their own; the content project then only refers to
  // them.
  BuildPackaged(folder / "packaged", folder / "out");
  EXPECT_EQ(ReadTextFile(folder / "out/raw.dat"), "raw");
  ContentProject project(folder / "content", folder / "packaged");
  project.Import();
  const BuiltBundle built = project.WriteBundles().at(0);
  // A packaged asset is found through Resources and not through a bundle, so it is not listed
  // here.
  EXPECT_THAT(built.dependencies, IsEmpty());

  // Has to come before the load, so that the reference to a.asset finds its target.
  Resources::Mount(folder / "out");
  EXPECT_EQ(Bundle::LoadFromMemory(built.bytes)->LoadAsset<Tuning>("b.asset")->next,
            Resources::Load<Tuning>("a.asset"));
}

struct Footprint {
  int mappedKibibytes = 0, residentKibibytes = 0;
};

/// Of this process's mappings of the file.
Footprint FootprintOf(const Path& file) {
  std::ifstream maps("/proc/self/smaps");
  Footprint footprint;
  bool isOfFile = false;
  for (std::string line; std::getline(maps, line);) {
    // Each mapping starts with a line such as "7f00-7f10 r--p ...", where a dash comes before the
    // first space. The lines after it, such as "Rss: 12 kB", have no such dash and belong to the
    // mapping last named. The sizes are added up, as a file can be mapped in several parts.
    if (line.find('-') < line.find(' ')) isOfFile = line.ends_with(" " + file.string());
    if (isOfFile && line.starts_with("Size:")) footprint.mappedKibibytes += std::stoi(line.substr(5));
    if (isOfFile && line.starts_with("Rss:")) footprint.residentKibibytes += std::stoi(line.substr(4));
  }
  return footprint;
}

TEST_F(BundleTest, BundleFromAFileHoldsInMemoryOnlyWhatIsBeingRead) {
  const TempFolder folder;
  std::string text(3 << 20, ' ');
  // A step of 7 visits all 26 letters before repeating (a, h, o, v, c, ...), so text read from a
  // wrong place would most likely show.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  const Path file = folder / "big.bundle";
  WriteFile(file, BuildBundles({{"shared/big.txt", text}}).at(0).bytes);

  const auto bundle = Bundle::LoadFromFile(file);
  const auto asset = bundle->LoadAsset<TextAsset>("big.txt");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->GetText(), text);
  const Footprint footprint = FootprintOf(file);
  EXPECT_GT(footprint.mappedKibibytes, 3 << 10);
  // The text alone takes 3072 KiB, so its pages must have been let go after it was copied out.
  EXPECT_LT(footprint.residentKibibytes, 64);
  // Files are replaced whole, which leaves the bundle reading the file as it was.
  WriteFile(file, "replaced");
  // With the asset gone, the next load has to read from the file's old content again.
  DestroyImmediate(asset);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("big.txt")->GetText(), text);
  EXPECT_FALSE(Bundle::LoadFromFile(file));
}

TEST_F(BundleTest, DamagedBundlesGiveErrors) {
  const Bytes whole = BuildBundles(kSources).at(1).bytes;
  // Cuts the bundle at every seventh length, starting with no bytes at all.
  for (size_t size = 0; size < whole.size(); size += 7)
    EXPECT_FALSE(Bundle::LoadFromMemory(ByteView(whole).first(size)));

  // Mutated behind a correct checksum, as a hostile file would be.
  std::mt19937 random(1);
  int refused = 0;
  for (int round = 0; round < 2000; ++round) {
    // Parsed anew each round, so that every round damages a single byte of the intact bundle.
    BundleFile file = BundleFile::Parse(whole);
    BundleFile::Entry& entry = file.entries[round % file.entries.size()];
    Bytes body = ToBytes(entry.body);
    // Odd rounds write any byte, even ones a small number from 0 to 8.
    body[random() % body.size()] = static_cast<uint8_t>(round % 2 ? random() : random() % 9);
    entry.body = body;
    const auto bundle = Bundle::LoadFromMemory(file.Serialize());
    const auto asset = bundle->LoadAsset<SceneObject>(entry.name);
    // Damage that goes unnoticed may still give an object, which then has to survive being copied
    // and destroyed.
    asset ? DestroyImmediate(Instantiate(asset)) : void(++refused);
    bundle->Unload(true);
  }
  EXPECT_GT(refused, 100);
}

TEST_F(BundleTest, DamagedJsonGivesErrors) {
  const std::string whole = kSources.at("units/Tank.template");
  // The text ends with the brace that closes its outermost object, so every shorter piece of it is
  // incomplete.
  for (size_t size = 0; size < whole.size(); ++size) EXPECT_THROW(Value::FromJson(whole.substr(0, size)), DataError);
  // Nesting this deep has to end in an error and not exhaust the stack.
  EXPECT_THROW(Value::FromJson(std::string(100000, '[')), DataError);

  std::mt19937 random(2);
  int refused = 0;
  for (int round = 0; round < 150; ++round) {
    Sources sources = kSources;
    // The literal holds 12 characters, so the index never reaches its closing zero.
    sources["units/Tank.template"][random() % whole.size()] = "{}[]\",:#/0x\xff"[random() % 12];
    try {
      BuildBundles(sources);
    } catch (const Error&) {
      ++refused;
    }
  }
  // Not every change is a mistake: one may fall in a name or put back the same character. Hence a
  // lower bound, not 150.
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace tavrine

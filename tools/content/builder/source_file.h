#pragma once

#include "engine/base/files.h"
#include "engine/scene/codec.h"

namespace tavrine {

class ContentProject;
class SourceFile;

/// Makes assets of the files whose names end in `suffix`; the longest suffix wins. Meant for a constant at namespace
/// scope. An importer that adds nothing marks files that only other sources read.
struct Importer {
  Importer(std::string_view suffix, void (*import)(SourceFile&));
  /// Null when no importer takes the file.
  static const Importer* Find(std::string_view fileName);

  std::string_view suffix;
  void (*import)(SourceFile&);
};

/// Throws Error when the file cannot be read.
Bytes ReadSource(const Path& path);

/// A mistake in a source's side file, which the project names instead of the source.
class SideFileError : public DataError {
 public:
  using DataError::DataError;
};

/// One source as its importer sees it. Errors need not name the file: the project does.
///
/// A reference is "name.ext" in the same bundle or "bundle/name.ext". For a template, "#Child/Path" may follow, and
/// then ":Full.Type" to pick a component where the field's own type does not.
class SourceFile : public FieldReader {
 public:
  SourceFile(ContentProject& project, Path relativePath, std::string bundle);
  void Import(const Importer& importer);

  ContentProject& GetProject() const { return project_; }
  Path GetPath() const;
  /// Inside the project's folder.
  const Path& GetRelativePath() const { return relativePath_; }
  const std::string& GetBundle() const { return bundle_; }
  std::string GetFileName() const { return relativePath_.filename().string(); }
  Bytes ReadBytes() const { return ReadSource(GetPath()); }
  std::string ReadText() const { return std::string(AsText(ReadBytes())); }
  Value ReadJson() const { return Value::FromJson(ReadText()); }
  /// The record in the side file "<file>.json"; empty without one. A side file that is never asked for is an error.
  Value GetOptions();
  /// Runs `action`, which reads options, so that its errors name the side file.
  template <class Action>
  void AtSideFile(Action action) {
    try {
      action();
    } catch (const SideFileError&) {
      throw;
    } catch (const Error& error) {
      throw SideFileError(error.what());
    }
  }
  /// The side file's record read as a T.
  template <class T>
  T ReadOptions() {
    T options{};
    AtSideFile([&] { options = Read<T>(GetOptions()); });
    return options;
  }

  /// Makes the object an asset of this bundle, under the file's name unless another is given. The object itself is
  /// named without the extension. Add an asset before reading its fields, so that sources may refer to each other.
  void Add(const Ref<Object>& object, std::string_view name = {});
  template <class T>
  Ref<T> AddNew(std::string_view name = {}) {
    const Ref<T> asset = New<T>();
    Add(asset, name);
    return asset;
  }

  /// Fills the object's stored fields from a record and tells it so.
  void ReadFields(Object& object, const Value& record);
  /// A record, a list, a Ref or any other storable type.
  template <class T>
  T Read(const Value& value) {
    T result{};
    Codec<T>::Read(result, value, *this);
    return result;
  }
  /// Imports the file as JSON: the stored fields of a `base`, or of the subclass that its "type" names.
  Ref<Object> ImportStored(const TypeInfo& base);

  Ref<Object> Resolve(const Value& reference, const TypeInfo& type) override;

 private:
  ContentProject& project_;
  Path relativePath_;
  std::string bundle_;
  bool hasReadOptions_ = false;
};

/// The type that a record's "type" names, which must be a `base`; `base` itself when it names none.
const TypeInfo& ReadType(const Value& record, const TypeInfo& base);

/// What "Child/Path" or "Child/Path:Full.Type" stands for, seen from `start`: a scene object or one of its components.
Ref<Object> ResolveInTree(const Ref<Object>& start, std::string_view place, const TypeInfo& type);

}  // namespace tavrine

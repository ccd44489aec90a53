#pragma once

#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/meshes/mesh_effects.h"

namespace tavrine {

/// A UI text that closes up the space around the first marker character: the marker moves left by the gap before it,
/// and everything after it by twice that gap.
class TextIndent : public Text {
  TAVRINE_OBJECT(TextIndent, Text)
 public:
  /// A UTF-16 unit; the middle dot by default.
  uint16_t indentChar = 0xB7;

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;
};

/// Spreads the glyphs of its text apart: each quad moves right by `_textSpacing` times its index.
class TextSpacing : public BaseMeshEffect {
  TAVRINE_OBJECT(TextSpacing, BaseMeshEffect)
 public:
  void ModifyMesh(VertexHelper& mesh) override;

  float _textSpacing = 1;
};

/// A weighted length limit for the input field on its object: a one-byte character counts 0.65, any other UTF-16
/// unit 1. A character is kept whole or dropped whole.
class TextInputLimitChar : public Behaviour {
  TAVRINE_OBJECT(TextInputLimitChar, Behaviour)
 public:
  void TrimContent();
  void OnValueChange(const std::string&) { TrimContent(); }
  void OnEditEnd() { TrimContent(); }

  int maxCharacters = 6;

 protected:
  void OnWake() override;

 private:
  Ref<InputField> textInput;
};

/// Copies another text's content into the text on its object every frame.
class TextValueBind : public Behaviour {
  TAVRINE_OBJECT(TextValueBind, Behaviour)
 public:
  Ref<Text> bindText;

 protected:
  void OnStart() override { curText = GetSceneObject()->GetComponent<Text>(); }
  void OnFrame() override;

 private:
  Ref<Text> curText;
};

}  // namespace tavrine

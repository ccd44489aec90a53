#pragma once

namespace tavrine {

/// Has the timelines' audio tracks sound through an AudioSource on their bound object (TimelineSound::play). The
/// timelines come before the sound in the engine's folders, so whoever runs a program's sound connects them: the
/// client's row for its audio, or a test's fixture. Connecting again changes nothing.
void ConnectTimelineSound();
void DisconnectTimelineSound();

}  // namespace tavrine

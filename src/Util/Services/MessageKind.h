#pragma once

// The kind numbers of every message that travels between services, kept in
// one place for the whole game. Receivers dispatch on these; the numbers are
// the wire contract between threads, so never renumber one. There are no
// kinds 0 to 3, and 33 is unused.
namespace Util::Services::MessageKind {

// Layer data: a reader asks the fetch service, which forwards to the update
// service; the answer comes back the same way.
inline constexpr int FetchRequest = 4;
inline constexpr int FetchResponse = 5;
// Adds a measure operation to the update service's "measures" store.
inline constexpr int AddMeasureRequest = 6;
inline constexpr int AddMeasureResponse = 7;

// The object service and its chunk subscribers.
inline constexpr int ChunkSubscribe = 8;
inline constexpr int ObjectComponentsResponse = 9;
inline constexpr int RayCastRequest = 10;
inline constexpr int RayCastResponse = 11;
inline constexpr int StepRequest = 12;

// Bare messages broadcast by the display: after drawing a frame, and during
// its per-frame update (the object service advances its systems on it).
inline constexpr int FrameDrawn = 13;
inline constexpr int FrameUpdate = 14;

// Object and building requests, mostly from the settlement scenario.
inline constexpr int AddObjectRequest = 15;
inline constexpr int AddBuildingObjectRequest = 16;
inline constexpr int AddObjectResponse = 17;
inline constexpr int UpdateBuildingRequest = 18;
inline constexpr int ChangeBuildingCurrencyRequest = 19;
inline constexpr int ChangeBuildingEnabledRequest = 20;
// Removes the object whose entity id the message carries.
inline constexpr int RemoveObjectRequest = 21;
inline constexpr int RemoveBuildingRequest = 22;

// Bare message broadcast by the update service each time the world has stepped.
inline constexpr int WorldStepped = 23;

// Analytics, posted by no service (sender -1).
inline constexpr int AnalyticsEvent = 24;
inline constexpr int ScreenChanged = 25;

// Depth sorting of display chunk indices.
inline constexpr int IndexGenerateRequest = 26;
inline constexpr int IndexGenerateResponse = 27;

inline constexpr int ClearTransientObjectsRequest = 28;
inline constexpr int AddHeightAnimationRequest = 29;
inline constexpr int SetFastForwardSpeedRequest = 30;
inline constexpr int DeductBuildingCostsRequest = 31;
inline constexpr int RemoveObjectResponse = 32;
inline constexpr int ModifyCurrencyRequest = 34;
inline constexpr int UpgradeBuildingRequest = 35;

// Analytics: the scenario now being played (empty when none).
inline constexpr int ScenarioChanged = 36;

} // namespace Util::Services::MessageKind

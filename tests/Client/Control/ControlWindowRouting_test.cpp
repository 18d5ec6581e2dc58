/*
 * Sends window messages straight into a control's window procedure and checks the answer, the
 * input records that reach the player and the calls the face receives. The control starts without
 * a player, so a test first calls Activate() when it needs one. Send() turns the handled flag and
 * the result into a single number, while HandleWindowMessage() is called directly where its
 * HRESULT matters too. The player keeps adding records and the control remembers held keys and
 * button presses, so the order of the messages within a test is part of what it checks.
 */
#include "Client/Control/ControlWindowRouting.h"

#include "Client/Control/ControlErrors.h"
#include "Core/Player/PlayerHost.h"
#include "Client/Control/QVCursor.h"
#include "Client/Control/VirtualKeyTable.h"
#include "Client/Control/WindowMessage.h"
#include "tests/Client/Control/ControlWithRecordingPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Does two jobs: in the table it means that no record is expected, and from Send() it means that
// the message was left to the defaults. The routed answers expected in these tests are 0, 1 and 5,
// so the two outcomes cannot be confused.
constexpr intptr_t kNone = -1;

struct RoutingCase {
    uint32_t message;
    // The answer without a player and with one (whose input answer is 0).
    intptr_t withoutPlayer;
    intptr_t withPlayer;
    // The record the player gets; kNone for none.
    int32_t recordKind;
};

// Rows that go from 1 without a player to 0 with one are those where the player's own answer is
// passed on. A left press answers 0 both ways, so there the record is what proves that the player
// was reached. The mouse leave and menu commands depend on earlier messages or on the face, and
// have tests of their own below.
const RoutingCase kRoutedCases[] = {
    {WindowMessage::kPaint, 0, 0, kNone},
    {WindowMessage::kEraseBackground, 1, 1, kNone},
    {WindowMessage::kSetCursor, 1, 1, kNone},
    {WindowMessage::kDisplayChange, 1, 1, kNone},
    {WindowMessage::kHitTest, 1, 1, kNone},
    {WindowMessage::kCaptureChanged, 1, 0, InputRecord::kLeftButtonUp},
    {WindowMessage::kHotKey, 0, 0, kNone},
    {WindowMessage::kKeyDown, 1, 0, InputRecord::kKeyDown},
    {WindowMessage::kKeyUp, 1, 0, InputRecord::kKeyUp},
    {WindowMessage::kChar, 1, 0, InputRecord::kCharacter},
    {0x104, 1, 1, kNone}, // a system key
    {WindowMessage::kLastKeyMessage, 1, 1, kNone},
    {WindowMessage::kMouseMove, 1, 0, InputRecord::kMouseMove},
    {WindowMessage::kLeftButtonDown, 0, 0, InputRecord::kLeftButtonDown},
    {WindowMessage::kLeftButtonUp, 1, 0, InputRecord::kLeftButtonUp},
    {WindowMessage::kLeftButtonDoubleClick, 1, 0, InputRecord::kLeftDoubleClick},
    {WindowMessage::kRightButtonDown, 0, 0, kNone},
    {WindowMessage::kRightButtonUp, 1, 1, kNone},
    {0x207, 1, 1, kNone}, // the middle button
    {WindowMessage::kLastMouseMessage, 1, 1, kNone}, // the wheel
    {WindowMessage::kFirstPrivate, 1, 1, kNone},
    {WindowMessage::kProgress, 1, 1, kNone},
    {WindowMessage::kExternalCommand, 1, 1, kNone},
    {WindowMessage::kLastPrivate, 1, 1, kNone},
};

// Left to the framework: the first messages past each range.
const uint32_t kUnroutedMessages[] = {0x109, 0x20B, 0x1023, 3025, WindowMessage::kActivateApp};

class ControlWindowRoutingTest : public ControlWithRecordingPlayer {
protected:
    ControlWindowRoutingTest()
    {
        QVCursor::LoadCursors(QVCursor::kControlCursors, QVCursor::kCursorCount);
        // The control keeps working with a pointer to a fixture member. This holds because the
        // base destructor resets the control in its body, before the face is destroyed.
        control->SetFace(&face);
    }

    // Through the window procedure; kNone when left to the defaults.
    intptr_t Send(uint32_t message, intptr_t lParam = WindowMessage::PackPoint(10, 20), uintptr_t wParam = 'A')
    {
        // OnWindowMessage tells through its return value whether it took the message and through
        // the reference what the answer is. No keyboard state is passed here. The default
        // arguments give mouse messages a point and key messages a key, so one call form serves
        // the whole table.
        intptr_t result = 0;
        return control->OnWindowMessage({message, wParam, lParam}, nullptr, result) ? result : kNone;
    }
};

TEST_F(ControlWindowRoutingTest, EachRoutedMessageAnswersByTheRulesWithAndWithoutAPlayer)
{
    // This pass must come before Activate(), as the control has no player until then.
    for (const RoutingCase& c : kRoutedCases) {
        EXPECT_TRUE(IsRoutedWindowMessage(c.message)) << c.message;
        EXPECT_EQ(Send(c.message), c.withoutPlayer) << std::hex << c.message;
    }
    Activate();
    for (const RoutingCase& c : kRoutedCases) {
        // The player collects records across messages. Without the clear, the size check below
        // would count the records of earlier rows, and of the HandleWindowMessage call that ends
        // the previous row.
        player->inputs.clear();
        EXPECT_EQ(Send(c.message), c.withPlayer) << std::hex << c.message;
        if (c.recordKind == kNone) {
            EXPECT_TRUE(player->inputs.empty()) << std::hex << c.message;
            continue;
        }
        // Has to be an ASSERT, since the next line reads the first element.
        ASSERT_EQ(player->inputs.size(), 1u) << std::hex << c.message;
        EXPECT_EQ(player->inputs[0].kind, c.recordKind) << std::hex << c.message;
        // The operation answers the same, handled.
        intptr_t result = 77;
        // The result starts at 77, which no row expects, so an operation that left it unwritten
        // would show up in the comparison after this call.
        EXPECT_EQ(control->HandleWindowMessage(c.message, 'A', 0, &result), S_OK);
        EXPECT_EQ(result, c.withPlayer) << std::hex << c.message;
    }
    // The player's answer is the window's.
    player->inputAnswer = true;
    // The loop above saw 0 for these two messages with the same player, so the 1 must come from
    // inputAnswer.
    EXPECT_EQ(Send(WindowMessage::kKeyDown), 1);
    EXPECT_EQ(Send(WindowMessage::kLeftButtonDown), 1);

    for (uint32_t message : kUnroutedMessages) {
        EXPECT_FALSE(IsRoutedWindowMessage(message)) << message;
        EXPECT_EQ(Send(message), kNone) << std::hex << message;
        intptr_t result = 77;
        // An unrouted message is no error: the operation answers S_FALSE and still overwrites the
        // 77 with 0.
        EXPECT_EQ(control->HandleWindowMessage(message, 0, 0, &result), S_FALSE);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(ControlWindowRoutingTest, TheFaceTakesMenuCommandsTheRightButtonAndTheErrorPagesClick)
{
    Activate();
    face.commandAnswer = 5;
    // The low word of a command's wParam is the command ID and the high word tells where it came
    // from. With 0x10000 | 32771 the face must get 32771, without the upper bit, and its answer of
    // 5 becomes the window's.
    EXPECT_EQ(Send(WindowMessage::kCommand, 0, 0x10000 | 32771), 5);
    EXPECT_EQ(face.commands, (std::vector<int32_t>{32771}));

    // A point left of and above the window stays where it is.
    EXPECT_EQ(Send(WindowMessage::kRightButtonDown, WindowMessage::PackPoint(-5, -7)), 0);
    // The coordinates are signed 16-bit halves of lParam. Read as unsigned, -5 and -7 would arrive
    // as 65531 and 65529, and the menu would open far away from the click.
    EXPECT_EQ(face.menusShown, (std::vector<RecordingFace::Point>{{-5, -7}}));
    EXPECT_TRUE(player->inputs.empty());

    // Without a fatal error a click is only the player's.
    EXPECT_EQ(Send(WindowMessage::kLeftButtonDown), 0);
    EXPECT_EQ(face.helpOpened, 0);
    EXPECT_EQ(player->inputs.size(), 1u);
    control->SetFatalError(kControlFailure, 0, u"broken", u"", 1);
    // The fatal error takes the player away at once, without pumping. From here on the fixture's
    // player pointer must not be used, because the control owned what it points to.
    ASSERT_EQ(control->GetPlayer(), nullptr);
    EXPECT_EQ(Send(WindowMessage::kLeftButtonDown), 0);
    // The same left press that left helpOpened at 0 a few lines earlier now opens the help, so the
    // fatal error is what makes the difference.
    EXPECT_EQ(face.helpOpened, 1);
}

TEST_F(ControlWindowRoutingTest, NoInputReachesThePlayerWhileTheContextMenuIsOpen)
{
    Activate();
    face.menuOpen = true;
    for (uint32_t message : {WindowMessage::kKeyDown, WindowMessage::kChar, WindowMessage::kMouseMove,
                             WindowMessage::kLeftButtonDown, WindowMessage::kLeftButtonUp})
        Send(message);
    // With the menu open a key press gets the answer it would get without a player, not the
    // player's 0.
    EXPECT_EQ(Send(WindowMessage::kKeyDown), 1);
    EXPECT_TRUE(player->inputs.empty());
    face.menuOpen = false;
    Send(WindowMessage::kKeyDown);
    // Exactly one record shows that the messages held back while the menu was open are dropped and
    // not delivered later.
    EXPECT_EQ(player->inputs.size(), 1u);
}

TEST_F(ControlWindowRoutingTest, OnlyAPressAsksToHearTheMouseLeaveAndHearsItOnce)
{
    Activate();
    // Returns the kinds recorded since the last call and empties the list, so each expectation
    // below covers just the messages sent right before it.
    const auto kinds = [&] {
        std::vector<int32_t> seen;
        for (const InputRecordingPlayer::Input& input : player->inputs)
            seen.push_back(input.kind);
        player->inputs.clear();
        return seen;
    };
    Send(WindowMessage::kMouseMove);
    Send(WindowMessage::kMouseLeave);
    // A move does not ask for the leave message, so the leave after it adds no record.
    EXPECT_EQ(kinds(), (std::vector<int32_t>{InputRecord::kMouseMove}));
    // Pressed and leaving: the player hears the button go up.
    Send(WindowMessage::kLeftButtonDown);
    Send(WindowMessage::kMouseLeave);
    // The first leave uses up the request made by the press. This second one must stay silent, or
    // the player would hear two releases for one press.
    Send(WindowMessage::kMouseLeave);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{InputRecord::kLeftButtonDown, InputRecord::kLeftButtonUp}));
    // Released inside: the leave afterwards is not asked for.
    Send(WindowMessage::kLeftButtonDown);
    // The release settles the press, so the player has already heard its one button-up when the
    // leave arrives.
    Send(WindowMessage::kLeftButtonUp);
    Send(WindowMessage::kMouseLeave);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{InputRecord::kLeftButtonDown, InputRecord::kLeftButtonUp}));
}

TEST_F(ControlWindowRoutingTest, AFailingPlayerIsSwallowedByTheWindowAndReportedByTheOperation)
{
    Activate();
    player->inputRaises = true;
    // A window procedure has no way to report a failure, so the answer falls back to the 1 that a
    // key press gets without a player.
    EXPECT_EQ(Send(WindowMessage::kKeyDown), 1);
    intptr_t result = 77;
    // The operation can report the failure, so the caller gets it as the HRESULT and finds the
    // result set to 0 instead of 77.
    EXPECT_EQ(control->HandleWindowMessage(WindowMessage::kKeyDown, 'A', 0, &result), kControlFailure);
    EXPECT_EQ(result, 0);
}

TEST_F(ControlWindowRoutingTest, WithoutAFaceTheWindowStillRoutesItsInput)
{
    // Undoes the fixture constructor's SetFace before the control is activated.
    control->SetFace(nullptr);
    Activate();
    EXPECT_EQ(Send(WindowMessage::kCommand, 0, 7), 1);
    EXPECT_EQ(Send(WindowMessage::kRightButtonDown), 0);
    EXPECT_EQ(Send(WindowMessage::kLeftButtonDown), 0);
    // Of the three messages sent, just the left press makes a record; the command and the right
    // button end in the control even with no face to take them.
    ASSERT_EQ(player->inputs.size(), 1u);
    EXPECT_EQ(player->inputs[0].kind, InputRecord::kLeftButtonDown);
}

TEST_F(ControlWindowRoutingTest, KeysAreReadWithThePagesKeyboardAndMouseRecordsKeepTheirSign)
{
    // A fixed keyboard: 0x10 is the virtual key code of Shift, so Shift counts as held and other
    // keys as up, whatever the machine's real keyboard is doing.
    class ShiftHeld : public KeyboardState {
    public:
        char16_t CharacterOf(uint32_t) override { return u'A'; }
        uint32_t VirtualKeyOf(char16_t) override { return 'A'; }
        bool IsDown(uint32_t key) override { return key == 0x10; }
        bool IsCapsLockOn() override { return false; }
    } keyboard;
    Activate();
    intptr_t result = 0;
    // The key message itself carries just the virtual key. The character and the shift flag
    // checked below have to come from the keyboard object passed along.
    ASSERT_TRUE(control->OnWindowMessage({WindowMessage::kKeyDown, 'A', 0}, &keyboard, result));
    ASSERT_TRUE(control->OnWindowMessage({WindowMessage::kChar, u'A', 0}, &keyboard, result));
    ASSERT_TRUE(control->OnWindowMessage({WindowMessage::kMouseMove, 0, WindowMessage::PackPoint(-1, -300)}, nullptr,
                                         result));
    ASSERT_EQ(player->inputs.size(), 3u);
    EXPECT_EQ(player->inputs[0].kind, InputRecord::kKeyDown);
    EXPECT_EQ(player->inputs[0].keyCode, 65);
    EXPECT_EQ(player->inputs[0].character, u'A');
    EXPECT_EQ(player->inputs[0].shift, 1);
    EXPECT_EQ(player->inputs[1].kind, InputRecord::kCharacter);
    EXPECT_EQ(player->inputs[1].character, u'A');
    // As with the context menu, the halves of lParam keep their sign, so a drag beyond the top
    // left edge reaches the player as negative coordinates.
    EXPECT_EQ(player->inputs[2].x, -1);
    EXPECT_EQ(player->inputs[2].y, -300);
}

TEST_F(ControlWindowRoutingTest, ScriptsAskWhetherAKeyIsDownAsTheWindowsKeyMessagesTold)
{
    Activate();
    ASSERT_NE(player->host, nullptr);
    PlayerHost& host = *player->host;
    constexpr int32_t kEngineA = 65;
    constexpr int32_t kEngineLeft = 105;  // VK_LEFT's engine code
    EXPECT_FALSE(host.GetKeyState(kEngineA));
    Send(WindowMessage::kKeyDown, 0, 'A');
    // The message carries virtual key 0x25 (37), but the host is asked with engine code 105, so
    // the lookup has to translate between the two numberings. For the letter A both are 65.
    Send(WindowMessage::kKeyDown, 0, 0x25);
    EXPECT_TRUE(host.GetKeyState(kEngineA));
    EXPECT_TRUE(host.GetKeyState(kEngineLeft));
    Send(WindowMessage::kKeyUp, 0, 'A');
    EXPECT_FALSE(host.GetKeyState(kEngineA));
    // Releasing one key must not clear the others.
    EXPECT_TRUE(host.GetKeyState(kEngineLeft));
    // Codes outside the key table are never down.
    for (const int32_t code : {-1, 0, 47, 174, 100000})
        EXPECT_FALSE(host.GetKeyState(code)) << code;
    // The application lost the keyboard: no key counts as down.
    control->OnActivation(false);
    // Left never got a key-up message, so its reading as up can only come from the loss of
    // activation.
    EXPECT_FALSE(host.GetKeyState(kEngineLeft));
}


// A modifier's key messages name the modifier; their key data tells its
// left key from its right one, each of which scripts may ask about. The
// modifier is down while either key is.
TEST_F(ControlWindowRoutingTest, EachKeyOfAModifierIsDownAsItsOwnAndTheModifierWhileEitherIs)
{
    Activate();
    ASSERT_NE(player->host, nullptr);
    PlayerHost& host = *player->host;
    using namespace VirtualKeyTable;
    // The two Shift keys differ in their scan code. The two Control keys share one scan code, as
    // do the two Alt keys, and the extended-key flag passed as true marks the right one.
    const intptr_t leftShift = WindowMessage::PackKeyData(WindowMessage::kLeftShiftScanCode, false);
    const intptr_t rightShift = WindowMessage::PackKeyData(WindowMessage::kRightShiftScanCode, false);
    const intptr_t leftControl = WindowMessage::PackKeyData(WindowMessage::kControlScanCode, false);
    const intptr_t rightControl = WindowMessage::PackKeyData(WindowMessage::kControlScanCode, true);
    const intptr_t leftAlt = WindowMessage::PackKeyData(WindowMessage::kAltScanCode, false);
    const intptr_t rightAlt = WindowMessage::PackKeyData(WindowMessage::kAltScanCode, true);
    // The keys asked about, and the ones down after each message.
    const uint32_t asked[] = {kShift, kLeftShift, kRightShift, kControl, kLeftControl, kRightControl,
                              kLeftMenu, kRightMenu};
    // The list names the complete set expected to be down after the step, not just what the step
    // changed.
    struct Step {
        uint32_t message;
        uint32_t virtualKey;
        intptr_t keyData;
        std::vector<uint32_t> down;
    };
    // The steps build on one another and cannot be reordered. After the first two both Shift keys
    // are held; the third lifts the left one, and kShift stays down because the right one still
    // is. Plain kMenu is not among the keys asked about, so the Alt rows name the side keys alone.
    const Step steps[] = {
        {WindowMessage::kKeyDown, kShift, leftShift, {kShift, kLeftShift}},
        {WindowMessage::kKeyDown, kShift, rightShift, {kShift, kLeftShift, kRightShift}},
        {WindowMessage::kKeyUp, kShift, leftShift, {kShift, kRightShift}},
        {WindowMessage::kKeyDown, kControl, rightControl, {kShift, kRightShift, kControl, kRightControl}},
        {WindowMessage::kKeyUp, kShift, rightShift, {kControl, kRightControl}},
        {WindowMessage::kKeyDown, kControl, leftControl, {kControl, kLeftControl, kRightControl}},
        {WindowMessage::kKeyUp, kControl, rightControl, {kControl, kLeftControl}},
        {WindowMessage::kKeyUp, kControl, leftControl, {}},
        {WindowMessage::kKeyDown, kMenu, rightAlt, {kRightMenu}},
        {WindowMessage::kKeyDown, kMenu, leftAlt, {kLeftMenu, kRightMenu}},
        {WindowMessage::kKeyUp, kMenu, rightAlt, {kLeftMenu}},
        // A side key's own message, and a modifier's without key data (its
        // left key).
        {WindowMessage::kKeyDown, kRightShift, 0, {kShift, kRightShift, kLeftMenu}},
        {WindowMessage::kKeyDown, kControl, 0, {kShift, kRightShift, kControl, kLeftControl, kLeftMenu}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        // Send() takes lParam before wParam, so the key data comes ahead of the virtual key, the
        // reverse of the order in Step.
        Send(step.message, step.keyData, step.virtualKey);
        for (const uint32_t key : asked) {
            const bool down = std::find(step.down.begin(), step.down.end(), key) != step.down.end();
            const int32_t code = VirtualKeyToKeyCode(key);
            // A negative code would read as not down, and a key missing from the table could then
            // pass many of these checks unnoticed.
            ASSERT_GE(code, 0) << std::hex << key;
            EXPECT_EQ(host.GetKeyState(code), down) << "step " << i << ", key 0x" << std::hex << key;
        }
    }
    // The last step leaves five of the keys held, so the loop below tests a real release.
    control->OnActivation(false);
    for (const uint32_t key : asked)
        EXPECT_FALSE(host.GetKeyState(VirtualKeyToKeyCode(key))) << std::hex << key;
}

} // namespace

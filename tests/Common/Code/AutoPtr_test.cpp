#include "Common/Code/AutoPtr.h"
#include "Common/Code/QVSharedPtr.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances so tests see every clone and every deletion.
struct Tracked {
    static inline int live = 0;
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    virtual ~Tracked() { --live; }
    virtual Tracked* Clone() const { return new Tracked(*this); }
    int value;
};

struct DerivedTracked : Tracked {
    static inline int derivedLive = 0;
    explicit DerivedTracked(int v) : Tracked(v) { ++derivedLive; }
    DerivedTracked(const DerivedTracked& other) : Tracked(other) { ++derivedLive; }
    ~DerivedTracked() override { --derivedLive; }
    Tracked* Clone() const override { return new DerivedTracked(*this); }
};

class PointerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(Tracked::live, 0);
        EXPECT_EQ(DerivedTracked::derivedLive, 0);
    }
};

HRESULT CodeOfAccess(auto access)
{
    try {
        access();
    } catch (const CQVExceptionClass& e) {
        return e.GetCode();
    }
    return S_OK;
}

TEST_F(PointerTest, AutoPtrCopiesAreIndependentClones)
{
    AutoPtr<Tracked> empty;
    AutoPtr<Tracked> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.IsEmpty());

    AutoPtr<Tracked> full(new DerivedTracked(1));
    AutoPtr<Tracked> copy(full);
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_NE(copy.Get(), full.Get());
    EXPECT_EQ(DerivedTracked::derivedLive, 2); // cloned as its own class
    copy->value = 2;
    EXPECT_EQ(full->value, 1);
}

TEST_F(PointerTest, AutoPtrAssignmentRules)
{
    AutoPtr<Tracked> full(new Tracked(1));
    AutoPtr<Tracked> empty;
    full = empty; // an empty source leaves the target as it was
    ASSERT_FALSE(full.IsEmpty());
    EXPECT_EQ(full->value, 1);

    Tracked* held = full.Get();
    EXPECT_EQ(full.Assign(held), held); // the held pointer: nothing happens
    EXPECT_EQ(Tracked::live, 1);

    AutoPtr<Tracked>& same = full;
    full = same; // self-assignment swaps in a clone of the same value
    EXPECT_EQ(full->value, 1);
    EXPECT_EQ(Tracked::live, 1);

    full.Reset();
    EXPECT_TRUE(full.IsEmpty());
}

TEST_F(PointerTest, EmptyAccessRaisesMinusOne)
{
    AutoPtr<Tracked> empty;
    EXPECT_EQ(CodeOfAccess([&] { (void)empty->value; }), -1);
    EXPECT_EQ(CodeOfAccess([&] { (void)(*empty).value; }), -1);
    QVSharedPtr<Tracked> shared;
    EXPECT_EQ(CodeOfAccess([&] { (void)shared->value; }), -1);
}

TEST_F(PointerTest, SharedObjectLivesUntilTheLastHandle)
{
    QVSharedPtr<Tracked> first(new Tracked(5));
    QVSharedPtr<Tracked> second(first);
    EXPECT_EQ(first.GetCount(), 2);
    first.Release();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(second->value, 5);
    second.Release();
    EXPECT_EQ(Tracked::live, 0);

    QVSharedPtr<Tracked> replaced(new Tracked(1));
    replaced = new Tracked(2);
    EXPECT_EQ(Tracked::live, 1);
    replaced = static_cast<Tracked*>(nullptr);
    EXPECT_TRUE(replaced.IsEmpty());
}

TEST_F(PointerTest, SharedInequalityComparesObjects)
{
    QVSharedPtr<Tracked> emptyA, emptyB;
    QVSharedPtr<Tracked> full(new Tracked(1));
    QVSharedPtr<Tracked> copy(full);
    QVSharedPtr<Tracked> other(new Tracked(1));
    EXPECT_FALSE(emptyA != emptyB);
    EXPECT_TRUE(emptyA != full);
    EXPECT_TRUE(full != emptyA);
    EXPECT_FALSE(full != copy);
    EXPECT_TRUE(full != other); // equal values, different objects
}

TEST_F(PointerTest, SwapExchangesObjectsForEveryHandle)
{
    QVSharedPtr<Tracked> a(new Tracked(1));
    QVSharedPtr<Tracked> aCopy(a);
    QVSharedPtr<Tracked> b(new Tracked(2));
    QVSharedPtr<Tracked> bCopy(b);
    a.Swap(b);
    EXPECT_EQ(aCopy->value, 2);
    EXPECT_EQ(bCopy->value, 1);
    a.Swap(a);
    EXPECT_EQ(a->value, 2);

    QVSharedPtr<Tracked> empty;
    EXPECT_EQ(CodeOfAccess([&] { a.Swap(empty); }), E_FAIL);
    EXPECT_EQ(a->value, 2);
}

// An object made with its block lives as long as a plain one, is shared and
// copied into the same way, and is the one object Swap will not move.
TEST_F(PointerTest, AnObjectMadeWithItsBlockIsSharedButNeverSwappedAway)
{
    QVSharedPtr<Tracked> made = QVSharedPtr<Tracked>::Make(7);
    QVSharedPtr<Tracked> copy(made);
    EXPECT_EQ(made.GetCount(), 2);
    EXPECT_EQ(copy.Get(), made.Get());
    EXPECT_EQ(copy->value, 7);

    QVSharedPtr<Tracked> plain(new Tracked(3));
    made.AssignValue(plain);
    EXPECT_EQ(copy->value, 3);
    EXPECT_EQ(CodeOfAccess([&] { made.Swap(plain); }), E_FAIL);
    EXPECT_EQ(CodeOfAccess([&] { plain.Swap(copy); }), E_FAIL);
    made.Swap(copy); // the same block: nothing moves
    EXPECT_EQ(made->value, 3);
    EXPECT_EQ(plain.Get()->value, 3);
    EXPECT_NE(plain.Get(), made.Get());

    made.Release();
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_EQ(copy->value, 3);
    copy.Release();
    EXPECT_EQ(Tracked::live, 1);

    // A derived object made in its block dies through its own destructor.
    QVSharedPtr<DerivedTracked> derived = QVSharedPtr<DerivedTracked>::Make(1);
    EXPECT_EQ(DerivedTracked::derivedLive, 1);
    derived.Release();
    EXPECT_EQ(DerivedTracked::derivedLive, 0);
}

TEST_F(PointerTest, AssignValueCopiesIntoTheOwnObject)
{
    QVSharedPtr<Tracked> a(new Tracked(1));
    QVSharedPtr<Tracked> b(new Tracked(9));
    Tracked* own = a.Get();
    a.AssignValue(b);
    EXPECT_EQ(a.Get(), own);
    EXPECT_EQ(a->value, 9);
    QVSharedPtr<Tracked> empty;
    EXPECT_EQ(CodeOfAccess([&] { a.AssignValue(empty); }), E_FAIL);
    EXPECT_EQ(CodeOfAccess([&] { empty.AssignValue(a); }), E_FAIL);
}

} // namespace

// Every operation on both kinds of block: an object made apart and handed
// over, and one made in its block. Only Swap tells them apart.
TEST_F(PointerTest, ApartAndJointBlocksAgreeOnEveryOperation)
{
    struct Kind {
        const char* name;
        QVSharedPtr<Tracked> (*make)(int value);
        bool swappable;
    };
    const Kind kinds[] = {
        {"apart", [](int value) { return QVSharedPtr<Tracked>(new Tracked(value)); }, true},
        {"joint", [](int value) { return QVSharedPtr<Tracked>::Make(value); }, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        {
            QVSharedPtr<Tracked> first = kind.make(4);
            Tracked* object = first.Get();
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(&*first, object);
            QVSharedPtr<Tracked> second(first);
            QVSharedPtr<Tracked> third;
            third = second;
            EXPECT_EQ(first.GetCount(), 3);
            EXPECT_TRUE(first == third);
            EXPECT_EQ(third.Get(), object);

            // Copies in both directions write into the own object.
            QVSharedPtr<Tracked> plain(new Tracked(8));
            first.AssignValue(plain);
            EXPECT_EQ(first.Get(), object);
            EXPECT_EQ(third->value, 8);
            first->value = 5;
            plain.AssignValue(first);
            EXPECT_EQ(plain->value, 5);
            EXPECT_NE(plain.Get(), object);

            QVSharedPtr<Tracked> other(new Tracked(6));
            if (kind.swappable) {
                first.Swap(other);
                EXPECT_EQ(second->value, 6);
                EXPECT_EQ(other.Get(), object);
                first.Swap(other);
                EXPECT_EQ(first.Get(), object);
            } else {
                EXPECT_EQ(CodeOfAccess([&] { first.Swap(other); }), E_FAIL);
                EXPECT_EQ(CodeOfAccess([&] { other.Swap(first); }), E_FAIL);
            }
            EXPECT_EQ(first.Get(), object);
            EXPECT_EQ(other->value, 6);

            // Handles go one by one, through release, reassignment and a move;
            // the object dies with the last.
            first.Release();
            second = QVSharedPtr<Tracked>();
            EXPECT_EQ(third.GetCount(), 1);
            EXPECT_EQ(Tracked::live, 3);
            QVSharedPtr<Tracked> moved(std::move(third));
            EXPECT_TRUE(third.IsEmpty());
            EXPECT_EQ(moved.Get(), object);
            moved = new Tracked(1);
            EXPECT_EQ(Tracked::live, 3); // plain, other and the new one
        }
        EXPECT_EQ(Tracked::live, 0);
    }
}

// A joint block is the count and the object, nothing between: small shared
// values then fit the allocator's smallest bins.
TEST_F(PointerTest, AJointObjectFollowsItsCountDirectly)
{
    struct Small {
        virtual ~Small() = default;
        float xyz[3] = {};
    };
    QVSharedPtr<Small> made = QVSharedPtr<Small>::Make();
    const auto offset = reinterpret_cast<const char*>(made.Get()) - static_cast<const char*>(made.BlockAddress());
    EXPECT_EQ(offset, static_cast<std::ptrdiff_t>(alignof(Small)));
}

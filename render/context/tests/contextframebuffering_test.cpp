// A frame buffered on one thread: that thread paints through a copy of the
// context's dimensions buffering the frame's rectangle, while every other
// thread keeps the context's own dimensions, untouched, and the copy is
// gone once the frame ends.
#include <gtest/gtest.h>

#include <thread>

#include "HX.ContextDims.h"
#include "context_fixture.h"

namespace zv {
namespace {

using R = ThxVectorRectF;

struct FrameBuffering : ::testing::Test {
  IhxContextPtr context = ThxContextRecording::Create();
  IhxContextDims* own = context->GetDims();
  void SetUp() override {
    own->SetScreenSize(400, 300, 96);
    own->SetOutputSize(R::Create(0, 0, 800, 450));
    own->SetZoomMin(0.1f);
    own->SetZoomAuto(true);
  }
  bool OtherThreadSeesBuffering() {
    bool buffering = true;
    std::thread([&] { buffering = context->GetDims()->GetBuffering(); }).join();
    return buffering;
  }
};

TEST_F(FrameBuffering, OnlyTheBufferingThreadSeesTheBufferedCopy) {
  const float zoom = own->GetZoom();
  const TMatrix3D proj = own->GetProjMatrix();
  ASSERT_TRUE(context->StartFrameBuffering(R::Create(0, 0, 1600, 900)));
  IhxContextDims* mine = context->GetDims();
  EXPECT_NE(mine, own);
  EXPECT_TRUE(mine->GetBuffering());
  EXPECT_FLOAT_EQ(mine->GetBufferSize().Width, 1600);
  EXPECT_FLOAT_EQ(mine->GetOutputSize().Width, 800) << "the copy keeps the context's sizes";
  EXPECT_FALSE(OtherThreadSeesBuffering());
  EXPECT_FALSE(own->GetBuffering());
  EXPECT_FLOAT_EQ(own->GetBufferSize().Width, 800);
  EXPECT_FLOAT_EQ(own->GetZoom(), zoom);
  EXPECT_TRUE(proj == own->GetProjMatrix()) << "the context's own matrices untouched";

  // What the painting thread changes in its copy stays there.
  mine->SetWorldMatrix(TMatrix3D::CreateTranslation(TPoint3D{3, 4, 5}));
  context->EndFrameBuffering();
  EXPECT_EQ(context->GetDims(), own);
  EXPECT_FALSE(own->GetBuffering());
  EXPECT_TRUE(own->GetWorldMatrix() == TMatrix3D::Identity());
}

TEST_F(FrameBuffering, OneFrameAtATimeAndOnlyItsThreadEndsIt) {
  ASSERT_TRUE(context->StartFrameBuffering(R::Create(0, 0, 100, 100)));
  EXPECT_FALSE(context->StartFrameBuffering(R::Create(0, 0, 50, 50)));
  bool otherStarted = true;
  std::thread([&] {
    otherStarted = context->StartFrameBuffering(R::Create(0, 0, 50, 50));
    context->EndFrameBuffering();  // not its frame: nothing happens
  }).join();
  EXPECT_FALSE(otherStarted);
  EXPECT_TRUE(context->GetDims()->GetBuffering());
  EXPECT_FLOAT_EQ(context->GetDims()->GetBufferSize().Width, 100);
  context->EndFrameBuffering();
  EXPECT_FALSE(context->GetDims()->GetBuffering());
  EXPECT_TRUE(context->StartFrameBuffering(R::Create(0, 0, 50, 50)));
  context->EndFrameBuffering();
}

}  // namespace
}  // namespace zv

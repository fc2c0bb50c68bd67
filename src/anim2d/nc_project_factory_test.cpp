/*
 * Follows projects from request to last release, using small files written to a test folder. The
 * fixture stores one project and the one image set it needs; the tests ask for them under
 * different spellings and check object identity, reference counts, log messages and live textures.
 * The last two tests load projects that are jobs, once through a queue and once directly. Both
 * factories are the global ones, not objects made for each test.
 */
#include "anim2d/nc_project_factory.h"

#include <gtest/gtest.h>

#include "foundation/async_job.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// The names here are a contract: "fx.gis" and "flame.png" must match the set of FxSet for the
// image key to resolve, and the tests look up group "main" and motion "burn".
GxTestGnc FireProject() {
    GxTestGnc gnc;
    gnc.name = u"fire";
    gnc.imageSets = {u"fx.gis"};
    GxTestMotion m;
    m.name = u"burn";
    m.layers = {GxTestImageLayer(u"flame", u"fx.gis", u"flame.png")};
    m.tree = GxTestFlatTree(m.layers);
    gnc.groups.push_back({u"main", {m}});
    return gnc;
}

GxTestGis FxSet() {
    GxTestGis gis;
    gis.crammedFiles = {u"fx.png"};
    gis.images.push_back({u"flame.png", {GxTestPattern(0, 0, 0, 16, 16)}});
    return gis;
}

class ProjectFactoryTest : public GxTestAnimFolder {
protected:
    void SetUp() override {
        GxTestAnimFolder::SetUp();
        // The factory lower-cases the name before loading, so it asks for this file as
        // effect/fire.gnc, while the job tests ask for it as spelled here.
        Write("Effect/Fire.gnc", GxTestGncBytes(FireProject()));
        Write("gis/fx.gis", GxTestGisBytes(FxSet()));
    }
    GxNcProjectFactory& factory = GxNcGetProjectFactory();
    GxNcCrammedImageSetFactory& sets = GxNcGetCrammedImageSetFactory();
};

TEST_F(ProjectFactoryTest, SharedByLowerCasedNameAndDeletedAtTheLastRelease) {
    GxNcProjectEx* project = factory.GetProject(u"Effect/Fire", u"gis", true);
    ASSERT_NE(project->FindMotion(u"main", u"burn"), nullptr);
    EXPECT_EQ(factory.GetProject(u"effect/fire", u"gis", true), project);
    EXPECT_EQ(project->GetRefCount(), 2);
    EXPECT_EQ(sets.Find(u"gis/fx.gis")->GetRefCount(), 1) << "one set reference per project, not per request";

    // The count goes from 2 to 1, so the project must still be found. The release by name takes it
    // to 0, and deleting the project gives back the only reference to its set.
    factory.Release(project);
    EXPECT_EQ(factory.Find(u"EFFECT/FIRE"), project);
    factory.ReleaseByName(u"Effect/Fire");
    EXPECT_EQ(factory.Find(u"effect/fire"), nullptr);
    EXPECT_EQ(sets.Find(u"gis/fx.gis"), nullptr);
    EXPECT_EQ(textures.live, 0);
}

TEST_F(ProjectFactoryTest, MissingFileGivesARegisteredEmptyProjectLoadedOnce) {
    GxTestLogCapture log;
    GxNcProjectEx* project = factory.GetProject(u"none", u"gis", true);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->FindMotion(u"main", u"burn"), nullptr);
    // Written only after the first request has failed, so a retry would now succeed and show up in
    // the lookup below.
    Write("none.gnc", GxTestGncBytes(FireProject()));
    EXPECT_EQ(factory.GetProject(u"NONE", u"gis", true), project);
    EXPECT_EQ(project->FindMotion(u"main", u"burn"), nullptr) << "the second request does not retry";
}

TEST_F(ProjectFactoryTest, ReleasingWhatIsNotRegisteredWarns) {
    GxTestLogCapture log;
    factory.ReleaseByName(u"never/loaded");
    GxNcProjectEx stray;
    // The project is looked up by address and its own name is only printed, so it needs one for
    // the expected message. The null release adds no line.
    stray.m_ProjectName = u"stray";
    factory.Release(&stray);
    factory.Release(nullptr);
    EXPECT_EQ(
        log.SlightErrors(),
        (std::vector<GxWString>{
            u"Warning/GxNcProjectFactory You tried to release the object does not exist(never/loaded)\n",
            u"Warning/GxNcProjectFactory You tried to release the object does not exist(stray)\n"}));
}

TEST_F(ProjectFactoryTest, ShutDownReportsThenFreesEverything) {
    factory.GetProject(u"Effect/Fire", u"gis", true);
    // The second request raises the count to 2, yet one line is expected: the report goes by
    // project, not by reference.
    factory.GetProject(u"Effect/Fire", u"gis", true);
    GxTestLogCapture log;
    factory.ReportNotReleased();
    sets.ReportNotReleased();
    EXPECT_EQ(log.Errors(), (std::vector<GxWString>{
                                u"Warning/GxNcProjectFactory Object Not Released(effect/fire)\n",
                                u"Warning/GxNcCrammedImageSetFactory Object Not Released(gis/fx.gis)\n"}));
    // Projects go first, because deleting them gives their image sets back to the set factory.
    factory.ReleaseAll();
    sets.ReleaseAll();
    EXPECT_EQ(factory.Find(u"effect/fire"), nullptr);
    EXPECT_EQ(textures.live, 0);
}

TEST_F(ProjectFactoryTest, BackgroundLoadsReportFailureThroughTheJobQueue) {
    GxNcProjectAsyncEx good;
    GxNcProjectAsyncEx bad;
    EXPECT_FALSE(good.HasLoadRequest());
    good.SetLoadRequest(u"Effect/Fire", u"gis", true);
    bad.SetLoadRequest(u"effect/missing", u"gis", true);
    EXPECT_TRUE(good.HasLoadRequest());
    EXPECT_EQ(good.GetJobName(), u"Effect/Fire");

    GxTestLogCapture log;
    GxAsyncJobManage jobs;
    jobs.CreateThread(1, false);
    ASSERT_TRUE(jobs.AddJob(&good));
    ASSERT_TRUE(jobs.AddJob(&bad));
    // The results may be checked only after this; both projects live on the stack and must outlast
    // the queue's use of them.
    jobs.WaitAllJobs();
    jobs.DestroyThreads();

    EXPECT_TRUE(good.IsFinished());
    EXPECT_FALSE(good.HasFailed());
    EXPECT_NE(good.FindMotion(u"main", u"burn"), nullptr);
    // Finished means only that the job ran; HasFailed tells how it ended.
    EXPECT_TRUE(bad.IsFinished());
    EXPECT_TRUE(bad.HasFailed());

    // Again, as a new request: the job state and the failed flag start over.
    bad.SetLoadRequest(u"Effect/Fire", u"gis", true);
    EXPECT_FALSE(bad.IsFinished());
    EXPECT_FALSE(bad.HasFailed());
    good.Release();
}

TEST_F(ProjectFactoryTest, SynchronousLoadOfABackgroundProjectReadsAsACompletedJob) {
    GxNcProjectAsyncEx project;
    // Calling through the base type checks that Load is overridden and still completes the job
    // state.
    GxNcProjectEx& asProject = project;
    EXPECT_TRUE(asProject.Load(u"Effect/Fire", u"gis", false));
    EXPECT_TRUE(project.IsFinished());
    EXPECT_FALSE(project.HasFailed());
    // With loadTextures false the texture is left pending: one, for the single crammed file of the
    // set.
    EXPECT_EQ(sets.GetPendingTextureCount(), 1);

    GxNcProjectAsyncEx missing;
    GxTestLogCapture log;
    EXPECT_FALSE(missing.Load(u"nothing", u"gis", false));
    EXPECT_TRUE(missing.HasFailed());
    project.Release();
}

}  // namespace

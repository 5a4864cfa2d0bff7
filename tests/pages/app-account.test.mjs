// The account pane: sign-in steps, consent, nickname, backup and restore, sign-out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, calls, emit } from './harness.mjs';
import { openApp, closeApp, getAll, STILL_FACE } from './app-fixture.mjs';

const ctx = {};
before(async () => {
  const s = await serve({ extra: STILL_FACE });
  ctx.base = s.base;
  ctx.close = s.close;
  ctx.browser = await launch();
});
after(async () => {
  await ctx.browser?.close();
  await ctx.close?.();
});

const accCalls = async (page) =>
  (await calls(page)).filter((c) => /^(auth_|sync_)/.test(c.cmd)).map((c) => [c.cmd, c.args]);
const err = (page) => page.textContent('#accErr');
const openAccount = async (page) => {
  await page.click('#accBtn');
  await page.waitForSelector('#accForm');
};

test('e-mail step: the address is checked before any request, server errors shown in words', async () => {
  const page = await openApp(ctx, { fail: { auth_send: 'rate_limited' } });
  await openAccount(page);
  assert.equal(await page.getAttribute('#accEmail', 'placeholder'), 'Email · name@example.com');
  for (const bad of ['mina@example', 'mina@example.c', 'mina @example.com', '@example.com']) {
    await page.fill('#accEmail', bad);
    await page.click('#accSend');
    assert.equal(await err(page), 'Check the email address.', bad);
  }
  assert.deepEqual(await accCalls(page), []);
  await page.fill('#accEmail', '  mina@example.com ');
  await page.press('#accEmail', 'Enter');
  await page.waitForSelector('#accErr');
  assert.equal(await err(page), 'Too many requests. Try again shortly.');
  await page.evaluate(() => {
    window.__vmFail.auth_send = 'Command auth_send not found';
  });
  await page.click('#accSend');
  await page.waitForFunction(() => document.getElementById('accErr')?.textContent.includes('not found'));
  assert.equal(await err(page), 'Something went wrong: Command auth_send not found');
  await page.evaluate(() => {
    window.__vmFail.auth_send = '<img src=x onerror="window.__pwned=1">';
  });
  await page.click('#accSend');
  await page.waitForFunction(() => document.getElementById('accErr')?.textContent.includes('<img'));
  assert.equal(await page.locator('#accForm img').count(), 0, 'an error text is shown as text');
  assert.deepEqual((await accCalls(page))[0], ['auth_send', { email: 'mina@example.com' }]);
  // Opening another pane clears the error.
  await page.click('.tab[data-pane=mini]');
  await openAccount(page);
  assert.equal(await page.locator('#accErr').count(), 0);
  await closeApp(page);
});

test('code step: digits only, six of them; wrong code; consent; restore question answered "keep"', async () => {
  const page = await openApp(ctx, {
    extra: { auth_send: null },
    fail: { auth_verify: 'bad_code', sync_push: 'network: down' },
  });
  await openAccount(page);
  await page.fill('#accEmail', 'mina@example.com');
  await page.click('#accSend');
  await page.waitForSelector('#accCode');
  assert.equal(
    await page.textContent('#accForm p.muted'),
    'We sent a code to mina@example.com. It is valid for 10 minutes.',
  );
  await page.waitForFunction(() => document.activeElement.id === 'accCode');
  assert.equal(await page.getAttribute('#accCode', 'autocomplete'), 'one-time-code');
  await page.fill('#accCode', '12 345');
  await page.click('#accVerify');
  assert.equal(await err(page), '6-digit code');
  await page.fill('#accCode', '123-456');
  await page.press('#accCode', 'Enter');
  await page.waitForSelector('#accErr');
  assert.equal(await err(page), 'Wrong code. ? tries left.');
  // The server asks for consent: no error, the consent step.
  await page.evaluate(() => {
    window.__vmFail.auth_verify = 'agree_required';
  });
  await page.click('#accVerify');
  await page.waitForSelector('#accForm[data-step=agree]');
  assert.equal(await page.locator('#accErr').count(), 0);
  await page.check('#agreeT');
  await page.click('#accMake');
  assert.equal(await err(page), 'Please agree to both to continue.');
  await page.click('.agree >> nth=1 >> text=View');
  assert.deepEqual(await page.evaluate(() => window.__vmOpened), ['https://velmora.app/privacy/']);
  await page.check('#agreeP');
  await page.evaluate(() => {
    delete window.__vmFail.auth_verify;
    window.__vmAnswers.auth_verify = { email: 'mina@example.com', nick: null, remote: 1690000000000 };
    window.__vmAnswers.get_all.account = { email: 'mina@example.com', nick: null };
  });
  await page.click('#accMake');
  await page.waitForSelector('#remoteNo');
  assert.equal(
    await page.textContent('.ask p'),
    'This account has app settings saved from another computer. Restore them?',
  );
  assert.equal(await page.textContent('#toast'), 'Signed in');
  await page.click('#remoteNo');
  await page.waitForFunction(() => window.__vmCalls.filter((c) => c.cmd === 'get_all').length >= 3);
  assert.deepEqual(await accCalls(page), [
    ['auth_send', { email: 'mina@example.com' }],
    ['auth_verify', { email: 'mina@example.com', code: '123456', agree: false }],
    ['auth_verify', { email: 'mina@example.com', code: '123456', agree: false }],
    ['auth_verify', { email: 'mina@example.com', code: '123456', agree: true }],
    ['sync_push', {}],
  ]);
  assert.equal(await page.isVisible('#accNick'), true, 'no nickname yet: the nickname form');
  assert.equal(await page.textContent('#accName'), 'mina');
  // The upload that keeps this computer's settings failed: the automatic backup tries again, and
  // the backup card does not show its error.
  await page.waitForSelector('#lastBackup');
  assert.equal(await page.locator('#backupErr').count(), 0);
  await closeApp(page);
});

test('restore question answered "restore"; resend and other e-mail', async () => {
  const page = await openApp(ctx, {
    extra: { auth_send: null, sync_pull: true, auth_verify: { email: 'a@b.co', nick: 'ab', remote: 5 } },
  });
  await openAccount(page);
  await page.fill('#accEmail', 'x@y.zz');
  await page.click('#accSend');
  await page.waitForSelector('#accCode');
  await page.click('text=Use another email');
  assert.equal(await page.inputValue('#accEmail'), 'x@y.zz');
  await page.fill('#accEmail', 'a@b.co');
  await page.click('#accSend');
  await page.waitForSelector('#accCode');
  await page.click('text=Resend');
  await page.fill('#accCode', '654321');
  await page.evaluate(() => {
    window.__vmAnswers.get_all.account = { email: 'a@b.co', nick: 'ab' };
  });
  await page.click('#accVerify');
  await page.click('#remoteYes');
  await page.waitForFunction(
    () => document.getElementById('toast').textContent === 'Restored from your account',
  );
  assert.deepEqual(
    (await accCalls(page)).map((c) => c[0]),
    ['auth_send', 'auth_send', 'auth_send', 'auth_verify', 'sync_pull'],
  );
  assert.equal(await page.textContent('#accBtn .initial'), 'A');
  await closeApp(page);
});

test('signed in: nickname errors, backup, restore, sign-out even when the server fails', async () => {
  const all = getAll({ account: { email: 'mina@example.com', nick: null } });
  all.settings.synced = Date.parse('2026-03-01T14:05:00Z');
  const page = await openApp(ctx, {
    all,
    extra: { sync_pull: false },
    fail: { auth_nick: 'nick_taken', sync_push: 'backup_unreadable', auth_logout: 'network: timeout' },
  });
  await page.click('#accBtn');
  assert.equal(await page.textContent('#accBtn .initial'), 'M');
  assert.equal(await page.textContent('#lastBackup'), 'Last backup · Mar 1, 2:05 PM');
  await page.fill('#accNick', '  minami ');
  await page.press('#accNick', 'Enter');
  await page.waitForSelector('#accErr');
  assert.equal(await err(page), 'That nickname is taken.');
  await page.click('text=Back up now');
  await page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('The backup'));
  assert.equal(
    await page.textContent('#toast'),
    'The backup in your account could not be read, so nothing was changed. Try again shortly.',
  );
  await page.click('text=Restore from account');
  await page.waitForFunction(
    () => document.getElementById('toast').textContent === 'No app settings in your account yet',
  );
  await page.evaluate(() => {
    window.__vmAnswers.get_all.account = { email: null, nick: null };
    window.VMApp.mineCache = [];
  });
  await page.click('text=Sign out');
  await page.waitForSelector('#accEmail');
  assert.equal(await page.inputValue('#accEmail'), '');
  assert.equal(await page.evaluate(() => window.VMApp.mineCache), null);
  assert.deepEqual(
    (await accCalls(page)).map((c) => c[0]),
    ['auth_nick', 'sync_push', 'sync_pull', 'auth_logout'],
  );
  assert.deepEqual((await accCalls(page))[0][1], { nick: 'minami' });
  await closeApp(page);
});

test('account line of the settings pane and the empty backup time', async () => {
  const page = await openApp(ctx, {
    all: getAll({ account: { email: 'mina@example.com', nick: 'Mina' }, lang: 'ko' }),
  });
  await page.click('.tab[data-pane=settings]');
  assert.match(await page.textContent('#pane'), /mina@example\.com/);
  await page.click('text=관리');
  assert.equal(await page.textContent('#lastBackup'), '마지막 백업 · 아직 없음');
  assert.equal(await page.locator('#accNick').count(), 0);
  await page.click('text=내 시계 →');
  assert.equal(await page.getAttribute('.cats .chip.sel', 'data-cat'), 'mine');
  await closeApp(page);
});

test('a session without an e-mail address is shown signed in, named as the account', async () => {
  for (const [lang, name, logout] of [
    ['en', 'Account', 'Sign out'],
    ['ko', '계정', '로그아웃'],
  ]) {
    const page = await openApp(ctx, { all: getAll({ account: { email: '', nick: null }, lang }) });
    assert.equal(await page.getAttribute('#accBtn', 'class'), 'icon-btn acc in');
    await page.click('#accBtn');
    await page.waitForSelector('#lastBackup');
    assert.equal(await page.locator('#accForm').count(), 0);
    assert.equal(await page.textContent('#accName'), name);
    assert.equal(await page.locator(`text=${logout}`).count(), 1);
    await closeApp(page);
  }
});

test('a sign-out that left the session behind says where, and what the user can do', async () => {
  const file = '/home/mina/.config/velmora/account.json';
  const rows = [
    {
      left: { tokenKeptIn: file, readOnly: false },
      en: `Signed out, but ${file} still holds your session and Velmora cannot change or delete it, so the next start signs you in again. Delete that file to stay signed out.`,
      ko: `로그아웃했지만 ${file} 파일에 로그인 정보가 남아 있어요. Velmora가 이 파일을 바꾸거나 지울 수 없어서 다음에 실행하면 다시 로그인돼요. 로그아웃한 채로 두려면 이 파일을 지워 주세요.`,
    },
    {
      left: { tokenKeptIn: file, readOnly: true, keyringKept: true },
      en: `Signed out, but ${file} still holds your session: it is on a read-only file system, where it cannot be changed or deleted, so the next start signs you in again. Sign out again once that file system can be written.`,
      ko: `로그아웃했지만 ${file} 파일에 로그인 정보가 남아 있어요. 이 파일은 읽기 전용 파일 시스템에 있어서 바꾸거나 지울 수 없으므로 다음에 실행하면 다시 로그인돼요. 그 파일 시스템에 쓸 수 있게 되면 다시 로그아웃해 주세요.`,
    },
    {
      left: { keyringKept: true },
      en: 'Signed out, but the keyring is locked or has not answered, so it may still hold your session. Velmora will not use it again. To remove it, unlock the keyring and delete “Velmora account session” in your password manager.',
      ko: '로그아웃했지만 키링이 잠겨 있거나 응답하지 않아서 키링에 로그인 정보가 남아 있을 수 있어요. Velmora는 이 정보를 다시 쓰지 않아요. 지우려면 키링 잠금을 풀고 비밀번호 관리자에서 “Velmora account session” 항목을 지워 주세요.',
    },
  ];
  const signedIn = { email: 'mina@example.com', nick: 'Mina' };
  const signOut = async (page) => {
    await page.evaluate(() => {
      window.__vmAnswers.get_all.account = { email: null, nick: null };
    });
    await page.click('#pane .who .btn');
    await page.waitForSelector('#accEmail');
  };
  for (const row of rows)
    for (const lang of ['en', 'ko']) {
      const page = await openApp(ctx, {
        all: getAll({ account: signedIn, lang }),
        extra: { auth_logout: row.left },
      });
      await page.click('#accBtn');
      await signOut(page);
      assert.equal(await page.textContent('#accKept'), row[lang]);
      await page.click('.tab[data-pane=mini]');
      await page.click('#accBtn');
      assert.equal(await page.textContent('#accKept'), row[lang], 'still said after another pane');
      // Signed in again, then out with nothing left behind: a plain sign-out.
      await page.evaluate((acc) => {
        window.__vmAnswers.get_all.account = acc;
        window.__vmAnswers.auth_logout = null;
        return window.VMApp.refresh();
      }, signedIn);
      await signOut(page);
      assert.equal(await page.locator('#accKept').count(), 0);
      await closeApp(page);
    }
});

// A backup is large because of what the account holds (the clocks made on the website and other
// saved entries), not because of the clocks chosen in this app: the advice sends the user to the
// website's editor, which the pane's button opens.
const TOO_LARGE = {
  en: 'The backup is over the limit of about 31 MB, so it was not uploaded. This app’s settings are a small part of it: what makes it large is what your account holds, the clocks you made on the website (My clocks) with their pictures and other data saved to your account. Make the pictures in those clocks smaller or delete clocks you no longer need with “Make clocks on the web” below, then back up again.',
  ko: '백업이 한도(약 31MB)보다 커서 올리지 않았어요. 이 앱의 설정은 그중 아주 작은 부분이고, 백업을 크게 만드는 건 계정에 담긴 것들이에요. 웹사이트에서 만든 시계(내 시계)와 그 사진, 그리고 계정에 저장된 다른 데이터예요. 아래 ‘웹에서 시계 만들기’에서 시계의 큰 사진을 줄이거나 필요 없는 시계를 지운 뒤 다시 백업해 주세요.',
};

test('an oversized backup names what makes it large and the button that leads where to shrink it', async () => {
  for (const [lang, button] of [
    ['en', 'Make clocks on the web'],
    ['ko', '웹에서 시계 만들기'],
  ]) {
    const all = getAll({ account: { email: 'mina@example.com', nick: 'Mina' }, lang });
    const page = await openApp(ctx, { all, fail: { sync_push: 'backup_too_large' } });
    await page.click('#accBtn');
    await page.click('#pane .btn:has-text("' + (lang === 'ko' ? '지금 백업' : 'Back up now') + '")');
    await page.waitForSelector('#backupErr');
    assert.equal(await page.textContent('#backupErr'), TOO_LARGE[lang]);
    await page.click(`#pane .btn:has-text("${button}")`);
    assert.deepEqual(await page.evaluate(() => window.__vmOpened), ['https://velmora.app/studio/']);
    await closeApp(page);
  }
});

test('a refused upload stays in the backup card until any backup succeeds', async () => {
  const all = getAll({ account: { email: 'mina@example.com', nick: 'Mina' } });
  const page = await openApp(ctx, { all, fail: { sync_push: 'backup_too_large' } });
  await page.click('#accBtn');
  await page.click('text=Back up now');
  await page.waitForSelector('#backupErr');
  const words = TOO_LARGE.en;
  assert.equal(await page.textContent('#backupErr'), words);
  assert.equal(await page.textContent('#toast'), words);
  await page.click('.tab[data-pane=mini]');
  await page.click('#accBtn');
  assert.equal(await page.textContent('#backupErr'), words);
  // The automatic backup goes through: the native side has a new backup time and says so.
  await page.evaluate(() => {
    window.__vmAnswers.get_all.settings.synced = Date.parse('2026-03-02T10:00:00Z');
  });
  await emit(page, 'desk', { t: 'settings' });
  await page.waitForFunction(() => !document.getElementById('lastBackup').textContent.includes('Never'));
  assert.equal(await page.locator('#backupErr').count(), 0);
  // Refused again, then "Back up now" goes through.
  await page.click('text=Back up now');
  await page.waitForSelector('#backupErr');
  await page.evaluate(() => {
    delete window.__vmFail.sync_push;
    window.__vmAnswers.sync_push = 1;
  });
  await page.click('text=Back up now');
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'Backed up');
  assert.equal(await page.locator('#backupErr').count(), 0);
  await closeApp(page);
});

test('no state of the pane shows a stray "null", "undefined" or "[object" in either language', async () => {
  // Every line the user reads and every attribute of the pane (placeholders, labels) that is a value
  // left out or an object written as text.
  const stray = (page) =>
    page.evaluate(() => {
      const bad = (s) => /^(null|undefined)$/.test(s.trim()) || s.includes('[object');
      const pane = document.getElementById('pane');
      return [
        ...pane.innerText.split('\n').filter(bad),
        ...[...pane.querySelectorAll('*')].flatMap((el) =>
          [...el.attributes].filter((a) => bad(a.value)).map((a) => `${el.tagName} ${a.name}="${a.value}"`),
        ),
      ];
    });
  const clean = async (page, state) => assert.deepEqual(await stray(page), [], state);
  const setAnswers = (page, o) => page.evaluate((o) => Object.assign(window.__vmAnswers, o), o);
  const account = (page, acc) =>
    page.evaluate((acc) => {
      window.__vmAnswers.get_all.account = acc;
    }, acc);
  for (const lang of ['en', 'ko']) {
    const page = await openApp(ctx, {
      all: getAll({ lang }),
      extra: { auth_send: null, auth_nick: null },
      fail: { auth_verify: 'agree_required' },
    });
    await openAccount(page);
    await clean(page, `${lang}: signed out`);
    await page.fill('#accEmail', 'mina@example.com');
    await page.click('#accSend');
    await page.waitForSelector('#accCode');
    await clean(page, `${lang}: code sent`);
    await page.fill('#accCode', '123456');
    await page.click('#accVerify');
    await page.waitForSelector('#accForm[data-step=agree]');
    await clean(page, `${lang}: terms`);
    await page.evaluate(() => delete window.__vmFail.auth_verify);
    await setAnswers(page, { auth_verify: { email: 'mina@example.com', nick: null, remote: 0 } });
    await account(page, { email: 'mina@example.com', nick: null });
    await page.check('#agreeT');
    await page.check('#agreeP');
    await page.click('#accMake');
    await page.waitForSelector('#accNick');
    await clean(page, `${lang}: signed in without a nickname`);
    await account(page, { email: 'mina@example.com', nick: 'Mina' });
    await page.fill('#accNick', 'Mina');
    await page.press('#accNick', 'Enter');
    await page.waitForFunction(() => !document.getElementById('accNick'));
    await clean(page, `${lang}: signed in with a nickname`);
    await setAnswers(page, { auth_logout: { tokenKeptIn: '/home/mina/.config/velmora/account.json' } });
    await account(page, { email: null, nick: null });
    await page.click('#pane .who .btn');
    await page.waitForSelector('#accKept');
    await clean(page, `${lang}: signed out, the session kept in a file`);
    await account(page, { email: 'mina@example.com', nick: 'Mina' });
    await page.evaluate(() => window.VMApp.refresh());
    await setAnswers(page, { auth_logout: null });
    await account(page, { email: null, nick: null });
    await page.click('#pane .who .btn');
    await page.waitForSelector('#accEmail');
    await clean(page, `${lang}: signed out again`);
    await closeApp(page);
  }
});

// The account pane: e-mail code sign-in with the consent step, nickname, backup and restore, and the
// restore question after a sign-in that found settings saved from another computer.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});
  const t = (k, v) => A.t(k, v);
  const h = (...a) => A.h(...a);

  const fresh = () => ({
    step: 'email',
    email: '',
    code: '',
    err: '',
    busy: false,
    agreeT: false,
    agreeP: false,
    backupErr: '',
    backupErrAt: 0,
    tokenKeptIn: '',
    keptReadOnly: false,
    keyringKept: false,
  });
  A.acc = fresh();
  const acc = () => A.acc;
  const redraw = () => {
    if (A.page === 'account') A.renderPane();
  };
  // "Back up now": a refusal stays in the backup card (it will not go away by itself, e.g. an upload over
  // the size limit) until a backup succeeds, this one or any other (the automatic one included): the
  // card shows it only while the last backup time is the one it was refused at.
  async function backUpNow() {
    try {
      await A.invoke('sync_push', {});
      acc().backupErr = '';
      A.toast(t('backed'));
    } catch (e) {
      acc().backupErr = A.errMsg(e);
      acc().backupErrAt = A.get('synced', 0);
      A.toast(acc().backupErr);
    }
  }
  const backupErrShown = () => (acc().backupErrAt === A.get('synced', 0) ? acc().backupErr : '');
  const focusSoon = (id) =>
    setTimeout(() => {
      const el = document.getElementById(id);
      if (el) el.focus();
    }, 50);

  async function sendCode() {
    const a = acc();
    const f = document.getElementById('accEmail');
    if (f) a.email = f.value.trim();
    if (!A.validEmail(a.email)) {
      a.err = t('e_bad_email');
      redraw();
      return;
    }
    a.busy = true;
    a.err = '';
    redraw();
    try {
      await A.invoke('auth_send', { email: a.email });
      a.step = 'code';
    } catch (e) {
      a.err = A.errMsg(e);
    }
    a.busy = false;
    redraw();
    focusSoon('accCode');
  }

  async function verify(agree) {
    const a = acc();
    const f = document.getElementById('accCode');
    if (f) a.code = A.codeDigits(f.value);
    if (a.code.length !== 6) {
      a.err = t('code');
      redraw();
      return;
    }
    a.busy = true;
    a.err = '';
    redraw();
    let res;
    try {
      res = await A.invoke('auth_verify', { email: a.email, code: a.code, agree: !!agree });
    } catch (e) {
      const k = String(e && e.message ? e.message : e);
      if (k === 'agree_required') {
        a.step = 'agree';
        a.err = '';
      } else if (k === 'bad_code') a.err = t('e_bad_code', { n: '?' });
      else a.err = A.errMsg(e);
      a.busy = false;
      redraw();
      return;
    }
    a.step = res && typeof res.nick === 'string' && res.nick ? 'done' : 'nick';
    a.busy = false;
    A.mineCache = null;
    await A.refresh().catch((e) => A.toast(A.errMsg(e)));
    A.toast(t('signed_in'));
    if (res && res.remote) askRestore();
  }

  function askRestore() {
    A.showModal(
      h(
        'div',
        { class: 'ask' },
        h('div', { class: 'modal-h' }, h('h2', { text: t('p2') })),
        h('p', { text: t('remote_q') }),
        h(
          'div',
          { class: 'modal-f' },
          h(
            'button',
            {
              class: 'btn ghost',
              id: 'remoteNo',
              onclick: async () => {
                A.closeModal();
                // Keeping this computer's settings: a failed upload is tried again by the automatic
                // backup, so its error is not the user's to act on.
                await A.invoke('sync_push', {}).catch(() => {});
                await A.refresh().catch((e) => A.toast(A.errMsg(e)));
              },
            },
            t('remote_no'),
          ),
          h(
            'button',
            {
              class: 'btn primary',
              id: 'remoteYes',
              onclick: async () => {
                A.closeModal();
                try {
                  await A.invoke('sync_pull', {});
                  A.toast(t('pulled'));
                } catch (e) {
                  A.toast(A.errMsg(e));
                }
                await A.refresh().catch((e) => A.toast(A.errMsg(e)));
              },
            },
            t('remote_yes'),
          ),
        ),
      ),
      () => {},
    );
  }

  const mainBtn = (text, onclick, id) =>
    h(
      'button',
      { class: 'btn primary wide' + (acc().busy ? ' busy' : ''), id, disabled: acc().busy, onclick },
      acc().busy ? h('span', { class: 'spin' }) : null,
      h('span', { text }),
    );
  const errLine = () =>
    acc().err ? h('p', { class: 'err', id: 'accErr', role: 'alert', text: acc().err }) : null;
  const enter = (inp, fn) =>
    inp.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !acc().busy) fn();
    });

  function signedOut(out) {
    const a = acc();
    out.push(
      A.head('account', 'acc_d'),
      // Signed out here, but a file Velmora could not change still holds the session: the next start
      // would sign in again unless the user deletes it (or, on a read-only file system, signs out again
      // once it can be written). Otherwise the keyring may still hold a session that nothing uses.
      a.tokenKeptIn
        ? h('p', {
            class: 'err',
            id: 'accKept',
            role: 'alert',
            text: t(a.keptReadOnly ? 'logout_kept_ro' : 'logout_kept', { f: a.tokenKeptIn }),
          })
        : a.keyringKept
          ? h('p', { class: 'err', id: 'accKept', role: 'alert', text: t('logout_keyring') })
          : null,
      h(
        'div',
        { class: 'perks' },
        [
          ['p1', 'p1d', 'widgets'],
          ['p2', 'p2d', 'sync'],
          ['p3', 'p3d', 'monitors'],
        ].map(([k, d, ic]) =>
          h(
            'div',
            { class: 'perk' },
            A.icon(ic),
            h('b', { text: t(k) }),
            h('p', { class: 'muted', text: t(d) }),
          ),
        ),
      ),
    );
    const form = h('div', { class: 'card form', id: 'accForm', dataset: { step: a.step } });
    if (a.step === 'email') {
      const inp = h('input', {
        class: 'field',
        id: 'accEmail',
        type: 'email',
        autocomplete: 'email',
        value: a.email,
        placeholder: t('email') + ' · name@example.com',
        'aria-label': t('email'),
      });
      inp.addEventListener('input', () => {
        a.email = inp.value.trim();
      });
      enter(inp, sendCode);
      form.append(inp, errLine() || '', mainBtn(t('send_code'), sendCode, 'accSend'));
    } else if (a.step === 'code') {
      const inp = h('input', {
        class: 'field code',
        id: 'accCode',
        type: 'text',
        inputmode: 'numeric',
        autocomplete: 'one-time-code',
        maxlength: 12,
        placeholder: '······',
        value: a.code,
        'aria-label': t('code'),
      });
      enter(inp, () => verify(false));
      form.append(
        h('p', { class: 'muted', text: t('code_sent', { e: a.email }) }),
        inp,
        errLine() || '',
        mainBtn(t('verify'), () => verify(false), 'accVerify'),
        h(
          'div',
          { class: 'line' },
          A.btn(
            t('resend'),
            () => {
              if (!a.busy) sendCode();
            },
            'ghost sm',
          ),
          A.btn(
            t('other_email'),
            () => {
              a.step = 'email';
              a.err = '';
              a.code = '';
              redraw();
            },
            'ghost sm',
          ),
        ),
      );
    } else if (a.step === 'agree') {
      const box = (key, prop, path, id) => {
        const cb = h('input', { type: 'checkbox', id, checked: a[prop] });
        cb.addEventListener('change', () => {
          a[prop] = cb.checked;
        });
        return h(
          'div',
          { class: 'agree' },
          h('label', null, cb, h('span', { text: t(key) })),
          h('span', { class: 'muted', text: ' · ' }),
          h('button', { class: 'link', onclick: () => A.open(A.siteUrl(path)) }, t('view')),
        );
      };
      form.append(
        h('h3', { text: t('agree_h') }),
        h('p', { class: 'muted', text: t('agree_d') }),
        box('agree_terms', 'agreeT', 'terms/', 'agreeT'),
        box('agree_priv', 'agreeP', 'privacy/', 'agreeP'),
        errLine() || '',
        mainBtn(
          t('make_acc'),
          () => {
            if (!(a.agreeT && a.agreeP)) {
              a.err = t('agree_both');
              redraw();
              return;
            }
            verify(true);
          },
          'accMake',
        ),
      );
    }
    out.push(form);
  }

  function signedIn(out) {
    const a = acc();
    const ac = A.state.account || {};
    const email = String(ac.email || '');
    const nick = typeof ac.nick === 'string' && ac.nick ? ac.nick : '';
    // A session without an address (from an old account file) is named as the account itself.
    const shown = nick || email.split('@')[0] || t('account');
    out.push(
      A.head('account'),
      h(
        'div',
        { class: 'card who' },
        h('span', {
          class: 'badge',
          text: Array.from(nick || email)[0] ? Array.from(nick || email)[0].toUpperCase() : '?',
        }),
        h(
          'div',
          { class: 'who-t' },
          h('b', { id: 'accName', text: shown }),
          h('span', { class: 'muted', id: 'accMail', text: email }),
        ),
        A.btn(
          t('logout'),
          async () => {
            let r = null;
            try {
              r = await A.invoke('auth_logout', {});
            } catch (e) {
              A.toast(A.errMsg(e));
            }
            A.mineCache = null;
            A.acc = fresh();
            if (r && typeof r.tokenKeptIn === 'string') A.acc.tokenKeptIn = r.tokenKeptIn;
            A.acc.keptReadOnly = !!(r && r.readOnly === true);
            A.acc.keyringKept = !!(r && r.keyringKept === true);
            await A.refresh().catch((e) => A.toast(A.errMsg(e)));
          },
          'ghost',
          null,
        ),
      ),
    );
    if (!nick) {
      const inp = h('input', {
        class: 'field',
        id: 'accNick',
        type: 'text',
        maxlength: 20,
        'aria-label': t('nick_h'),
      });
      const saveNick = async () => {
        try {
          await A.invoke('auth_nick', { nick: inp.value.trim() });
          a.err = '';
          a.step = 'done';
          await A.refresh();
          A.toast(t('saved'));
        } catch (e) {
          a.err = A.errMsg(e);
          redraw();
        }
      };
      enter(inp, saveNick);
      out.push(
        h(
          'div',
          { class: 'card form' },
          h('h3', { text: t('nick_h') }),
          h('p', { class: 'muted', text: t('nick_d') }),
          inp,
          errLine() || '',
          A.btn(t('save'), saveNick, 'primary'),
        ),
      );
    }
    out.push(
      h(
        'div',
        { class: 'card' },
        h(
          'div',
          { class: 'line spread' },
          h('b', { text: t('p2') }),
          h('span', {
            class: 'muted',
            id: 'lastBackup',
            text: t('last_backup') + ' · ' + A.fmtTime(A.get('synced', 0)),
          }),
        ),
        h(
          'div',
          { class: 'line' },
          A.btn(
            t('backup_now'),
            async () => {
              await backUpNow();
              await A.refresh().catch(() => {});
            },
            'ghost',
            'sync',
          ),
          A.btn(
            t('pull'),
            async () => {
              try {
                A.toast(t((await A.invoke('sync_pull', {})) === true ? 'pulled' : 'no_remote'));
              } catch (e) {
                A.toast(A.errMsg(e));
              }
              await A.refresh().catch(() => {});
            },
            'ghost',
            'update',
          ),
        ),
        backupErrShown()
          ? h('p', { class: 'err', id: 'backupErr', role: 'alert', text: backupErrShown() })
          : null,
      ),
      h('p', { class: 'hint', text: t('p1d') }),
      h(
        'div',
        { class: 'line' },
        A.btn(
          t('my_clocks') + ' →',
          () => {
            A.designCat = 'mine';
            A.openPane('design');
          },
          'primary',
        ),
        A.btn(t('open_site'), () => A.open(A.SITE + 'studio/'), 'ghost', 'external'),
      ),
    );
  }

  A.PANES.account = (out) => (A.signedIn() ? signedIn(out) : signedOut(out));
})();
